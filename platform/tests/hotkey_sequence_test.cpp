// A stored hotkey text becomes the key sequence the global key grab is given.
#include "platform/HotkeySequence.h"

#include <QTest>

class HotkeySequenceTest : public QObject
{
    Q_OBJECT

private slots:
    void qhotkeySequenceParsesTheConvertedText();
};

void HotkeySequenceTest::qhotkeySequenceParsesTheConvertedText()
{
    QCOMPARE(qhotkeySequence(QStringLiteral("Meta+Shift+2")), QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_2));
    QCOMPARE(qhotkeySequence(QStringLiteral("Cmd+Shift+4")), QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_4));
    QCOMPARE(qhotkeySequence(QStringLiteral("Ctrl+Alt+K")), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K));
    QVERIFY(qhotkeySequence(QString()).isEmpty());
}

QTEST_GUILESS_MAIN(HotkeySequenceTest)
#include "hotkey_sequence_test.moc"
