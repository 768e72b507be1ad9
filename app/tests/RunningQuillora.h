#pragma once

// The real Quillora executable started by a test, its merged output collected as it comes. It
// is killed when the test lets go of it.

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class RunningQuillora
{
public:
    static QString binary() { return QStringLiteral(QUILLORA_BINARY_DIR "/bin/Quillora"); }

    explicit RunningQuillora(const QStringList& arguments = {}, const QString& logLevel = {})
    {
        if (!logLevel.isEmpty()) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("QUILLORA_LOG_LEVEL"), logLevel);
            process.setProcessEnvironment(environment);
        }
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(binary(), arguments);
    }
    ~RunningQuillora()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    RunningQuillora(const RunningQuillora&) = delete;
    RunningQuillora& operator=(const RunningQuillora&) = delete;

    // The peak resident memory of a process in KiB (VmHWM), or -1 when it cannot be read.
    static qint64 peakMemoryKiB(qint64 pid)
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
        return -1;
    }

    bool logged(const QString& text)
    {
        log += QString::fromUtf8(process.readAll());
        return log.contains(text);
    }
    qsizetype count(const QString& text)
    {
        logged(text);
        return log.count(text);
    }

    QProcess process;
    QString log;
};
