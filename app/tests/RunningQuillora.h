#pragma once

// The real Quillora executable started by a test, its merged output collected as it comes.
// When the test lets go of it, it is asked to quit the way the desktop asks (SIGTERM, which the
// application's quit handling receives); a process that does not end, and every line of its
// output that reports a fault, is reported as a warning, which fails the test unless the test
// declared the line (expectOutput) or it is a known fault. A fault is every warning, critical
// and fatal message of the program (its WARN and ERROR log lines, Qt's and QML's own warnings):
// the program runs with a message pattern that marks each with its kind. A log line or a QML
// error printed past Qt's messages (by a program in front of it, or a helper it runs) is one
// too. A test that failed while it ran shows the last
// part of its log.
// $QUILLORA_TEST_EXECUTABLE names another program to start in its place (a wrapper that the
// error scan's own test puts in front of it).

#include "test-support/PeakMemory.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariantMap>

#include <algorithm>
#include <cstdio>
#include <functional>

class RunningQuillora
{
public:
    // Qt's default message format with the kind of every warning, critical and fatal message in
    // front of it (a debug line, which carries the INFO and DEBUG log lines, stays as it is).
    // How long a start may take before the test gives up on it: a hang, never a busy machine
    // (at many times the machine's cores a start has taken over 30 s).
    static constexpr int kStartTimeoutMs = 120000;

    static constexpr char kMarkedPattern[] =
        "%{if-warning}[Qt warning] %{endif}%{if-critical}[Qt critical] %{endif}"
        "%{if-fatal}[Qt fatal] %{endif}%{if-category}%{category}: %{endif}%{message}";

    static QString binary()
    {
        return qEnvironmentVariable("QUILLORA_TEST_EXECUTABLE", QStringLiteral(QUILLORA_BINARY_DIR "/bin/Quillora"));
    }

    // `childSetup` runs in the child between fork and exec (limits, dropped capabilities).
    explicit RunningQuillora(const QStringList& arguments = {}, const QString& logLevel = {},
                             QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(),
                             const std::function<void()>& childSetup = {})
    {
        if (!logLevel.isEmpty())
            environment.insert(QStringLiteral("QUILLORA_LOG_LEVEL"), logLevel);
        environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QString::fromLatin1(kMarkedPattern));
        process.setProcessEnvironment(environment);
        if (childSetup)
            process.setChildProcessModifier(childSetup);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(binary(), arguments);
    }
    ~RunningQuillora()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(60000)) {
                qWarning("Quillora did not quit within 60 s of SIGTERM");
                process.kill();
                process.waitForFinished(5000);
            }
        }
        for (const QString& error : errors())
            qWarning("Quillora printed: %s", qPrintable(error));
        if (QTest::currentTestFailed())
            std::fprintf(stderr, "--- Quillora's log, last part:\n%s\n", qPrintable(log.right(8000)));
    }
    RunningQuillora(const RunningQuillora&) = delete;
    RunningQuillora& operator=(const RunningQuillora&) = delete;

    // The peak resident memory of a process in KiB (VmHWM), or -1 when it cannot be read.
    static qint64 peakMemoryKiB(qint64 pid) { return ::peakMemoryKiB(pid); }

    // Reads what the program has written so far, the pipe included: a file it wrote after a line
    // is never seen before that line.
    bool logged(const QString& text)
    {
        while (process.waitForReadyRead(0)) {}
        log += QString::fromUtf8(process.readAll());
        return log.contains(text);
    }
    qsizetype count(const QString& text)
    {
        logged(text);
        return log.count(text);
    }

    // Whether another process (a later launch, which waits for this program's answer) ends
    // normally within `timeoutMs`. This program's output is read meanwhile: one that writes
    // much to its log would otherwise stop on a full pipe, and never answer.
    bool waitForOther(QProcess& other, int timeoutMs)
    {
        QElapsedTimer waited;
        waited.start();
        while (other.state() != QProcess::NotRunning && !other.waitForFinished(50)) {
            logged({});
            if (waited.elapsed() > timeoutMs)
                return false;
        }
        return other.exitStatus() == QProcess::NormalExit;
    }

    // Declares the output lines matching `pattern` that the test provokes: they are no errors.
    void expectOutput(const QString& pattern) { expected.append(QRegularExpression(pattern)); }

    // The lines of the output so far that report an error the test did not declare.
    QStringList errors()
    {
        logged({});
        static const QRegularExpression error(QStringLiteral(
            "^\\[Qt (warning|critical|fatal)\\] |\\[(WARN |ERROR|CRIT )\\] \\[|"
            "TypeError|ReferenceError|is not a function|Unable to assign|Binding loop|Cannot assign|is not a type|"
            "QML [A-Za-z]+: |Component is not ready|QQmlComponent: |QProcess: Destroyed while"));
        QStringList errors;
        for (const QString& line : log.split(QLatin1Char('\n'))) {
            if (!line.contains(error))
                continue;
            const auto declared = [&line](const QRegularExpression& pattern) { return line.contains(pattern); };
            if (std::none_of(expected.cbegin(), expected.cend(), declared))
                errors.append(line.trimmed());
        }
        return errors;
    }

    QProcess process;
    QString log;
    QList<QRegularExpression> expected;
};

// The application's settings as a start past its first-start steps finds them: all cleared but
// the legal terms accepted and the onboarding put away, with `values` set over that, and written
// to disk before it returns.
inline void writeFreshSettings(const QVariantMap& values = {})
{
    QSettings settings(QStringLiteral("bramblecove"), QStringLiteral("quillora"));
    settings.clear();
    settings.setValue(QStringLiteral("legal/accepted"), true);
    settings.setValue(QStringLiteral("onboarding/dontShowAgain"), true);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings.setValue(it.key(), it.value());
    settings.sync();
}
