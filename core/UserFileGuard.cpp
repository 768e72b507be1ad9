#include "core/UserFileGuard.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UserFileGuard {

namespace {

QString tooLarge(qint64 maxBytes)
{
    return QStringLiteral("is larger than %1 MB").arg(maxBytes >> 20);
}

// Why a file of this kind and size must not be read whole; empty when it may be.
QString refusalOf(const struct stat& info, qint64 maxBytes)
{
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("is no regular file");
    if (qint64(info.st_size) > maxBytes)
        return tooLarge(maxBytes);
    return {};
}

} // namespace

Read readWhole(const QString& path, qint64 maxBytes)
{
    Read read;
    struct stat named{};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &named) != 0) {
        if (errno != ENOENT && errno != ENOTDIR && !path.isEmpty()) {
            read.outcome = Read::Failed;
            read.reason = QString::fromLocal8Bit(std::strerror(errno));
        }
        return read;
    }
    if (const QString refused = refusalOf(named, maxBytes); !refused.isEmpty()) {
        read.outcome = Read::Refused;
        read.reason = refused;
        return read;
    }
    // Not waiting: a FIFO put in the file's place since the look above opens at once instead of
    // waiting for a writer, and is then refused by what was opened.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        read.outcome = Read::Failed;
        read.reason = QString::fromLocal8Bit(std::strerror(errno));
        return read;
    }
    // A descriptor that cannot be described is judged as no regular file.
    struct stat opened{};
    if (::fstat(fd, &opened) != 0)
        opened = {};
    if (const QString refused = refusalOf(opened, maxBytes); !refused.isEmpty()) {
        read.outcome = Read::Refused;
        read.reason = refused;
        ::close(fd);
        return read;
    }
    // At most one byte past the bound is read: a file that grew since is refused as too large.
    QByteArray bytes;
    bytes.reserve(qsizetype(opened.st_size));
    char buffer[64 * 1024];
    while (qint64(bytes.size()) <= maxBytes) {
        const qint64 want = qMin<qint64>(qint64(sizeof buffer), maxBytes + 1 - qint64(bytes.size()));
        const ssize_t chunk = ::read(fd, buffer, size_t(want));
        if (chunk < 0 && errno == EINTR)
            continue;
        if (chunk < 0) {
            read.outcome = Read::Failed;
            read.reason = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            return read;
        }
        if (chunk == 0)
            break;
        bytes.append(buffer, qsizetype(chunk));
    }
    ::close(fd);
    if (qint64(bytes.size()) > maxBytes) {
        read.outcome = Read::Refused;
        read.reason = tooLarge(maxBytes);
        return read;
    }
    read.outcome = Read::Whole;
    read.bytes = std::move(bytes);
    return read;
}

QString asideName(const QString& path)
{
    return path + QStringLiteral(".unreadable-")
           + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

QString keepAside(const QString& path)
{
    const QString aside = asideName(path);
    return QFile::rename(path, aside) ? aside : QString();
}

} // namespace UserFileGuard
