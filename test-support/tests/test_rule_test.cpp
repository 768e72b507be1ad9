// The test programs' rule on messages, run one function at a time: a declared warning and a
// declared critical message pass; an undeclared one of either kind fails its test (the
// registrations of those functions must fail).
#include <QTest>

class TestRule : public QObject
{
    Q_OBJECT

private slots:
    void declaredMessagesPass()
    {
        QTest::ignoreMessage(QtWarningMsg, "a declared warning");
        qWarning("a declared warning");
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^a declared critical message$"));
        qCritical("a declared critical message");
        const QuilloraTest::AllowedWarnings allowed{"^an allowed (warning|critical message) \\d$"};
        for (int i = 0; i < 3; ++i) {
            qWarning("an allowed warning %d", i);
            qCritical("an allowed critical message %d", i);
        }
        qDebug("a debug line fails nothing");
        qInfo("nor does an informational one");
    }

    void undeclared_warning() { qWarning("an undeclared warning"); }
    void undeclared_critical() { qCritical("an undeclared critical message"); }
};

QTEST_GUILESS_MAIN(TestRule)
#include "test_rule_test.moc"
