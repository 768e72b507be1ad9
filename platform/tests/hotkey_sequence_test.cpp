// A stored hotkey text becomes the key sequence the global key grab is given.
#include "platform/HotkeySequence.h"

#include <QTest>

class HotkeySequenceTest : public QObject
{
    Q_OBJECT

private slots:
    void qhotkeySequenceParsesTheConvertedText();
    void theMetaKeyIsShownAsSuper();
};

void HotkeySequenceTest::qhotkeySequenceParsesTheConvertedText()
{
    QCOMPARE(qhotkeySequence(QStringLiteral("Meta+Shift+2")), QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_2));
    QCOMPARE(qhotkeySequence(QStringLiteral("Cmd+Shift+4")), QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_4));
    QCOMPARE(qhotkeySequence(QStringLiteral("Ctrl+Alt+K")), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K));
    QVERIFY(qhotkeySequence(QString()).isEmpty());
}

// Menus and every other shown sequence say Super; the stored "Meta" texts still parse, and
// so does what is shown.
void HotkeySequenceTest::theMetaKeyIsShownAsSuper()
{
    installSuperKeyName();
    installSuperKeyName();
    const QKeySequence sequence(Qt::META | Qt::SHIFT | Qt::Key_2);
    QCOMPARE(sequence.toString(QKeySequence::NativeText), QStringLiteral("Super+Shift+2"));
    QCOMPARE(sequence.toString(QKeySequence::PortableText), QStringLiteral("Meta+Shift+2"));
    QCOMPARE(qhotkeySequence(QStringLiteral("Meta+Shift+2")), sequence);
    QCOMPARE(QKeySequence::fromString(QStringLiteral("Super+Shift+2"), QKeySequence::NativeText), sequence);
    QCOMPARE(QKeySequence(Qt::CTRL | Qt::Key_Z).toString(QKeySequence::NativeText), QStringLiteral("Ctrl+Z"));
}

QTEST_GUILESS_MAIN(HotkeySequenceTest)
#include "hotkey_sequence_test.moc"
