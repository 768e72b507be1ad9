#include "core/FilePaths.h"

#include "core/Logger.h"
#include "core/QuillpackFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

#include <cerrno>
#include <csignal>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QStringList& temporaryFolderKinds()
{
    static const QStringList kinds{QStringLiteral("frames"), QStringLiteral("menu-icons"),
                                   QStringLiteral("export-cache")};
    return kinds;
}

QString temporaryFolderPrefix(const QString& kind)
{
    return QStringLiteral("quillora-%1-").arg(kind);
}

} // namespace

bool isSupportedImageFile(const QString& path)
{
    static const QStringList suffixes{QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                      QStringLiteral("webp"), QStringLiteral("tiff"), QStringLiteral("tif"),
                                      QStringLiteral("gif"),  QStringLiteral("bmp")};
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

bool isDocumentFile(const QString& path)
{
    return path.endsWith(QuillpackFormat::extension);
}

bool isRegularFile(const QString& path)
{
    struct stat info{};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

namespace {

// The folders of the system's programs, devices and the kernel, by name. A drive mounted for a
// user lies under /run/media/<user>/ and is none of them.
bool isSystemFolder(const QString& resolved)
{
    static const QStringList system{QStringLiteral("/bin"),   QStringLiteral("/boot"),   QStringLiteral("/dev"),
                                    QStringLiteral("/etc"),   QStringLiteral("/lib"),    QStringLiteral("/lib32"),
                                    QStringLiteral("/lib64"), QStringLiteral("/libx32"), QStringLiteral("/proc"),
                                    QStringLiteral("/run"),   QStringLiteral("/sbin"),   QStringLiteral("/sys"),
                                    QStringLiteral("/usr"),   QStringLiteral("/var")};
    if (resolved.startsWith(QStringLiteral("/run/media/")))
        return false;
    return std::any_of(system.cbegin(), system.cend(), [&resolved](const QString& folder) {
        return resolved == folder || resolved.startsWith(folder + QLatin1Char('/'));
    });
}

} // namespace

bool isOwnFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    // The nearest folder of the path that exists, links resolved, and the part yet to be made.
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString toMake;
    while (!QFileInfo::exists(existing) && existing != QStringLiteral("/")) {
        toMake = toMake.isEmpty() ? QFileInfo(existing).fileName()
                                  : QFileInfo(existing).fileName() + QLatin1Char('/') + toMake;
        existing = QFileInfo(existing).absolutePath();
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    const QString resolved = toMake.isEmpty() ? canonical : QDir(canonical).filePath(toMake);
    if (resolved == QStringLiteral("/"))
        return false;
    struct stat status{};
    const bool usersOwn = ::stat(QFile::encodeName(canonical).constData(), &status) == 0 && S_ISDIR(status.st_mode)
                          && status.st_uid == ::getuid();
    // The superuser owns the system's folders too: for it they are told apart by name.
    const bool superuser = ::getuid() == 0;
    if (toMake.isEmpty())
        return usersOwn && !(superuser && isSystemFolder(resolved));
    // A folder yet to be made is the user's where the folder it is made in is; elsewhere a
    // system folder is refused, and making it finds out whether it can be made.
    if (usersOwn && !superuser)
        return true;
    return !isSystemFolder(resolved);
}

QString ensurePrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    struct stat info{};
    // lstat: a link put there by someone else is not our folder.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return QString();
    if ((info.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return QString();
    return path;
}

QString processTemporaryFolderTemplate(const QString& kind)
{
    return QDir::tempPath() + QLatin1Char('/') + temporaryFolderPrefix(kind)
           + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX");
}

int sweepTemporaryFoldersOfEndedProcesses()
{
    int removed = 0;
    const QDir temporary(QDir::tempPath());
    for (const QString& kind : temporaryFolderKinds()) {
        const QString prefix = temporaryFolderPrefix(kind);
        const QFileInfoList folders =
            temporary.entryInfoList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot);
        for (const QFileInfo& folder : folders) {
            const QString rest = folder.fileName().mid(prefix.size());
            bool isNumber = false;
            const qint64 pid = rest.section(QLatin1Char('-'), 0, 0).toLongLong(&isNumber);
            // Only our own folders, of processes that are gone.
            if (!isNumber || !rest.contains(QLatin1Char('-')) || pid <= 0 || pid > std::numeric_limits<pid_t>::max()
                || folder.isSymLink() || folder.ownerId() != ::getuid() || pid == QCoreApplication::applicationPid()
                || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
                continue;
            if (QDir(folder.absoluteFilePath()).removeRecursively()) {
                ++removed;
                LOG_INFO("FilePaths", QStringLiteral("Removed the %1 folder that an ended process left: %2")
                                          .arg(kind, folder.absoluteFilePath()));
            } else {
                LOG_WARN("FilePaths", QStringLiteral("Cannot remove the %1 folder that an ended process left: %2")
                                          .arg(kind, folder.absoluteFilePath()));
            }
        }
    }
    return removed;
}
