#include "windows/WindowManager.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class QuitTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;

private slots:
    // With nothing open, the application's quit request is taken and quits at once; from then
    // on the window manager stays quitting, a cancel changes nothing and the request passes.
    void quitRequestWithNothingOpenQuitsOnce()
    {
        WindowManager windows;
        QObject* filter = &windows;
        QEvent quit(QEvent::Quit);
        QVERIFY(!windows.isQuitting());
        QVERIFY(filter->eventFilter(qApp, &quit));
        QVERIFY(windows.isQuitting());
        windows.cancelQuit();
        QVERIFY(windows.isQuitting());
        QVERIFY(!filter->eventFilter(qApp, &quit));
        // Escape belongs to the quit dialog only while it waits out a save.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QVERIFY(!filter->eventFilter(qApp, &escape));
    }

    // The restart helper waits for this process to go, then starts the program with its
    // arguments exactly as given: nothing in them is read by the shell.
    void relaunchWaitsAndKeepsArgumentsIntact()
    {
        const QString folder = m_root.filePath(QStringLiteral("it's a \"folder\" $(x)"));
        QVERIFY(QDir().mkpath(folder));
        const QString program = folder + QStringLiteral("/quillora `id`");
        const QString record = m_root.filePath(QStringLiteral("relaunched.txt"));
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$QUILLORA_RELAUNCH_RECORD\"\n");
        script.close();
        QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));

        QProcess waiting;
        waiting.start(QStringLiteral("/bin/sleep"), {QStringLiteral("3")});
        QVERIFY(waiting.waitForStarted());
        const QStringList arguments = {QStringLiteral("a b"), QStringLiteral("$(touch pwned)"),
                                       QStringLiteral("it's;ls")};
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUILLORA_RELAUNCH_RECORD"), record);
        helper.setProcessEnvironment(environment);
        helper.setWorkingDirectory(m_root.path());
        helper.start(QStringLiteral("/bin/sh"),
                     WindowManager::relaunchCommand(waiting.processId(), program, arguments));
        QVERIFY(helper.waitForStarted());
        QTest::qWait(500);
        QVERIFY(!QFile::exists(record));
        QVERIFY(waiting.waitForFinished(10000));
        QVERIFY(helper.waitForFinished(10000));
        QFile written(record);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(written.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts), arguments);
        QVERIFY(!QFile::exists(m_root.filePath(QStringLiteral("pwned"))));
    }
};

QTEST_MAIN(QuitTest)
#include "quit_flow_test.moc"
