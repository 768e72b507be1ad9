#pragma once

// A full disk under a folder of the test: a small tmpfs mounted there (the test runs in a mount
// namespace of its own, so nothing outside it sees the mount) and filled to the last block by a
// filler file, so that whatever is written there next fails for want of space, as on a disk that
// is full. makeRoom() removes the filler; the destructor unmounts.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

class FullDisk
{
public:
    // Mounts and fills; isFull() says whether that worked (mounting needs the privileges of the
    // namespace's owner).
    explicit FullDisk(const QString& folder)
        : m_folder(folder)
    {
        if (!QDir().mkpath(folder)
            || QProcess::execute(QStringLiteral("mount"),
                                 {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                  QStringLiteral("size=1m,mode=0755"), QStringLiteral("tmpfs"), folder})
                   != 0)
            return;
        m_mounted = true;
        fill();
    }
    ~FullDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("--lazy"), m_folder});
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool isFull() const { return m_full; }
    QString folder() const { return m_folder; }

    void makeRoom()
    {
        QFile::remove(fillerPath());
        m_full = false;
    }
    // Fills what room there is again.
    void fill()
    {
        QFile filler(fillerPath());
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {}
        // The last partial block, byte by byte.
        while (filler.write("x", 1) == 1) {}
        m_full = true;
    }

private:
    QString fillerPath() const { return m_folder + QStringLiteral("/.filler"); }

    QString m_folder;
    bool m_mounted = false;
    bool m_full = false;
};
