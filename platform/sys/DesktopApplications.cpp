/*
 * Finds installed applications from their desktop entries, orders them for a file type by the
 * user's and system's association lists, and starts one with a file. A lookup first maps ids to
 * entry files, then reads an entry and drops it if it can't be offered. To start one, its Exec
 * line is unescaped, split into arguments and only then filled with the file, without a shell.
 * Nothing is cached: each lookup scans the folders again, so newly installed programs appear at
 * once. An empty id, list or command stands for "none" throughout.
 */
#include "platform/sys/DesktopApplications.h"

#include "core/Logger.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>
#include <QUrl>

#include <algorithm>

namespace {

using Group = QHash<QString, QString>;
using Groups = QHash<QString, Group>;

// A key-file: groups of key=value lines; comments, blank lines and localised keys ("Name[de]")
// are kept as written and looked up by their exact key.
Groups readKeyFile(const QString& path)
{
    Groups groups;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return groups;
    QTextStream stream(&file);
    QString current;
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = line.mid(1, line.size() - 2);
            // Creates the group even if no key follows.
            groups[current];
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines without "=", with an empty key, or before the first group header.
        if (eq <= 0 || current.isEmpty())
            continue;
        Group& group = groups[current];
        const QString key = line.left(eq).trimmed();
        // The first of duplicate keys wins, also when a group header appears twice, as both parts
        // share one group.
        if (!group.contains(key))
            group.insert(key, line.mid(eq + 1).trimmed());
    }
    return groups;
}

// A string value with the escapes of the desktop-entry format (\s \n \t \r \\) resolved.
QString unescapeValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A lone backslash at the end has nothing to escape and is kept.
        if (c != u'\\' || i + 1 >= value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's': out += u' '; break;
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        case 'r': out += u'\r'; break;
        case '\\': out += u'\\'; break;
        default:
            // Unknown escapes keep their backslash, because Exec has a second level of quoting
            // that splitExec resolves: four backslashes inside quotes in the file become two here
            // and one there.
            out += u'\\';
            out += next;
            break;
        }
    }
    return out;
}

// Splits at semicolons and drops blank items, so "a.desktop; ;b.desktop;" gives two ids.
QStringList listValue(const QString& value)
{
    QStringList items;
    for (const QString& item : value.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = item.trimmed();
        if (!trimmed.isEmpty())
            items.append(trimmed);
    }
    return items;
}

bool isTrue(const QString& value)
{
    return value == u"true" || value == u"1";
}

QString dataHome()
{
    // A variable that is set but empty counts as unset.
    const QString env = qEnvironmentVariable("XDG_DATA_HOME");
    return env.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : env;
}

QStringList dataDirs()
{
    QStringList dirs = qEnvironmentVariable("XDG_DATA_DIRS").split(u':', Qt::SkipEmptyParts);
    // Reached when the variable is unset, empty or holds nothing but colons.
    if (dirs.isEmpty())
        dirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    return dirs;
}

QString configHome()
{
    const QString env = qEnvironmentVariable("XDG_CONFIG_HOME");
    return env.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : env;
}

QStringList configDirs()
{
    QStringList dirs = qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts);
    if (dirs.isEmpty())
        dirs = {QStringLiteral("/etc/xdg")};
    return dirs;
}

// The application folders, highest precedence first.
QStringList applicationDirs()
{
    QStringList dirs{dataHome() + QStringLiteral("/applications")};
    for (const QString& dir : dataDirs())
        dirs.append(dir + QStringLiteral("/applications"));
    return dirs;
}

// The mimeapps.list files, highest precedence first (desktop-specific lists are not read).
QStringList mimeAppsLists()
{
    // The order matters to forMimeType: an earlier list's choices come first, and its removals
    // affect the lists after it.
    QStringList lists{configHome() + QStringLiteral("/mimeapps.list")};
    for (const QString& dir : configDirs())
        lists.append(dir + QStringLiteral("/mimeapps.list"));
    lists.append(dataHome() + QStringLiteral("/applications/mimeapps.list"));
    for (const QString& dir : dataDirs())
        lists.append(dir + QStringLiteral("/applications/mimeapps.list"));
    return lists;
}

// Every desktop-file id with the file that defines it: "sub/foo.desktop" is "sub-foo.desktop";
// the first folder that has an id wins.
QHash<QString, QString> allEntries()
{
    QHash<QString, QString> entries;
    for (const QString& dir : applicationDirs()) {
        const QString root = QDir(dir).absolutePath();
        QDirIterator it(root, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QString id = QDir(root).relativeFilePath(path);
            id.replace(u'/', u'-');
            // Folders come in order of precedence, so a user's entry hides a system one with the
            // same id, even if the user's entry is later rejected by readEntry.
            if (!entries.contains(id))
                entries.insert(id, path);
        }
    }
    return entries;
}

// An empty TryExec sets no condition; an absolute path must be executable itself, and any other
// name is searched for in PATH.
bool tryExecFound(const QString& tryExec)
{
    if (tryExec.isEmpty())
        return true;
    const QString program = unescapeValue(tryExec);
    if (QFileInfo(program).isAbsolute())
        return QFileInfo(program).isExecutable();
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// The entry at the path as an application to list, or one with an empty id.
DesktopApplication readEntry(const QString& id, const QString& path, QStringList* mimeTypes = nullptr)
{
    const Groups groups = readKeyFile(path);
    const Group entry = groups.value(QStringLiteral("Desktop Entry"));
    // Type must match exactly, and terminal programs are left out. A rejected entry returns before
    // mimeTypes is written, so callers test the id first.
    if (entry.value(QStringLiteral("Type")) != u"Application" || isTrue(entry.value(QStringLiteral("Hidden")))
        || isTrue(entry.value(QStringLiteral("Terminal"))) || entry.value(QStringLiteral("Exec")).isEmpty()
        || !tryExecFound(entry.value(QStringLiteral("TryExec"))))
        return {};
    if (mimeTypes)
        *mimeTypes = listValue(entry.value(QStringLiteral("MimeType")));
    DesktopApplication application;
    application.id = id;
    application.name = unescapeValue(entry.value(QStringLiteral("Name")));
    // Without a name the id serves, less its suffix: "sub-foo.desktop" shows as "sub-foo".
    if (application.name.isEmpty())
        application.name = QFileInfo(id).completeBaseName();
    application.icon = unescapeValue(entry.value(QStringLiteral("Icon")));
    // Unescaped once here; splitExec expects this form and must not be given the raw file value.
    application.exec = unescapeValue(entry.value(QStringLiteral("Exec")));
    application.entryPath = path;
    return application;
}

} // namespace

namespace DesktopApplications {

DesktopApplication byId(const QString& desktopId)
{
    // The id is only a key into the scanned entries and is never joined to a folder to form a
    // path.
    if (desktopId.isEmpty() || desktopId.contains(QLatin1String("..")))
        return {};
    const QString path = allEntries().value(desktopId);
    return path.isEmpty() ? DesktopApplication{} : readEntry(desktopId, path);
}

QList<DesktopApplication> forMimeType(const QString& mimeType)
{
    // Works in two passes: applications named by the association lists come first, in list order,
    // then the others that declare the type themselves, by id. The first pass doesn't ask whether
    // an entry declares the type, so a user can associate a program with a type it doesn't claim.
    const QHash<QString, QString> entries = allEntries();
    QStringList ordered;
    QSet<QString> removed;
    for (const QString& list : mimeAppsLists()) {
        const Groups groups = readKeyFile(list);
        for (const char* group : {"Default Applications", "Added Associations"}) {
            for (const QString& id : listValue(groups.value(QLatin1String(group)).value(mimeType))) {
                // Only removals from earlier lists count here, since a list's own are added below.
                // If the user's list adds a.desktop and a system list removes it, it stays; the
                // other way round it is left out.
                if (!removed.contains(id) && !ordered.contains(id))
                    ordered.append(id);
            }
        }
        for (const QString& id : listValue(groups.value(QStringLiteral("Removed Associations")).value(mimeType)))
            removed.insert(id);
    }

    QList<DesktopApplication> applications;
    QSet<QString> listed;
    for (const QString& id : ordered) {
        const QString path = entries.value(id);
        // Lists may name programs that are no longer installed.
        if (path.isEmpty())
            continue;
        const DesktopApplication application = readEntry(id, path);
        if (!application.id.isEmpty()) {
            applications.append(application);
            listed.insert(id);
        }
    }
    QStringList ids = entries.keys();
    // Hash keys have no fixed order; sorting keeps the result the same from call to call.
    ids.sort();
    for (const QString& id : ids) {
        if (listed.contains(id) || removed.contains(id))
            continue;
        QStringList types;
        const DesktopApplication application = readEntry(id, entries.value(id), &types);
        // Compares exact type names; parent types and wildcards don't match.
        if (!application.id.isEmpty() && types.contains(mimeType)) {
            applications.append(application);
            listed.insert(id);
        }
    }
    return applications;
}

QList<DesktopApplication> forFile(const QString& filePath)
{
    return forMimeType(QMimeDatabase().mimeTypeForFile(filePath).name());
}

// Splits at spaces and tabs outside double quotes, so `app "my file" x` gives three arguments.
// Quotes may also open inside a word and join it: `--name="a b"` is one argument. Outside quotes a
// backslash is an ordinary character.
QStringList splitExec(const QString& exec)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < exec.size() && QStringView(u"\"`$\\").contains(exec.at(i + 1))) {
                // Inside quotes a backslash escapes only a double quote, backtick, dollar sign or
                // backslash; before anything else it is kept.
                current += exec.at(++i);
            } else {
                current += c;
            }
        } else if (c == u'"') {
            quoted = true;
            // Set at the quote itself, so that "" counts as an empty argument.
            inArgument = true;
        } else if (c == u' ' || c == u'\t') {
            if (inArgument) {
                arguments.append(current);
                current.clear();
                inArgument = false;
            }
        } else {
            current += c;
            inArgument = true;
        }
    }
    // An unclosed quote invalidates the whole line, which start() then reports as having no
    // command.
    if (quoted)
        return {};
    if (inArgument)
        arguments.append(current);
    return arguments;
}

QStringList commandFor(const DesktopApplication& application, const QString& filePath)
{
    const QStringList parts = splitExec(application.exec);
    if (parts.isEmpty())
        return {};
    const QString path = QFileInfo(filePath).absoluteFilePath();
    const QString url = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    QStringList command;
    bool fileGiven = false;
    for (const QString& part : parts) {
        // A field code standing alone is replaced by whole arguments (or none).
        if (part == u"%f" || part == u"%F") {
            command.append(path);
            fileGiven = true;
            continue;
        }
        if (part == u"%u" || part == u"%U") {
            command.append(url);
            fileGiven = true;
            continue;
        }
        if (part == u"%i") {
            if (!application.icon.isEmpty())
                command << QStringLiteral("--icon") << application.icon;
            continue;
        }
        QString expanded;
        for (qsizetype i = 0; i < part.size(); ++i) {
            // A percent sign at the very end is kept as it is, while "%%" gives one.
            if (part.at(i) != u'%' || i + 1 >= part.size()) {
                expanded += part.at(i);
                continue;
            }
            const QChar code = part.at(++i);
            switch (code.unicode()) {
            case '%': expanded += u'%'; break;
            case 'f':
            case 'F':
                expanded += path;
                fileGiven = true;
                break;
            case 'u':
            case 'U':
                expanded += url;
                fileGiven = true;
                break;
            case 'c': expanded += application.name; break;
            case 'k': expanded += application.entryPath; break;
            default: break; // %i inside a word and the deprecated codes
            }
        }
        // Later words that expand to nothing are dropped, but an empty first word is kept so that
        // the check below refuses the command; otherwise the next argument would become the
        // program.
        if (!expanded.isEmpty() || command.isEmpty())
            command.append(expanded);
    }
    if (command.isEmpty() || command.first().isEmpty())
        return {};
    // An Exec line without a file code still gets the file, as its last argument.
    if (!fileGiven)
        command.append(path);
    return command;
}

bool start(const DesktopApplication& application, const QString& filePath, QString* error)
{
    const QStringList command = commandFor(application, filePath);
    if (command.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1 has no command to start").arg(application.name);
        return false;
    }
    QProcess process;
    process.setProgram(command.first());
    process.setArguments(command.mid(1));
    // The null devices keep the program off this process's standard streams.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Success means the program was launched; it runs on by itself and its exit is not watched.
    if (!process.startDetached()) {
        if (error)
            *error = QStringLiteral("Could not start %1").arg(application.name);
        return false;
    }
    return true;
}

QString emailProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
}

bool isPlainNameCharacter(QChar c)
{
    // Letters and digits of any script pass. Characters that take two UTF-16 units, such as emoji,
    // don't, because each half is tested alone.
    return c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_' || c == u'.' || c == u'(' || c == u')';
}

QStringList emailCommand(const QString& filePath)
{
    const QString program = emailProgram();
    if (program.isEmpty())
        return {};
    // An absolute path starts with a slash, so it can't be taken for an option.
    const QString path = QFileInfo(filePath).absoluteFilePath();
    // The folders are checked as well as the name: "/tmp/Shot (1).png" passes, but
    // "/tmp/a&b/1.png" gives an empty command, the same result as when xdg-email is not installed.
    if (!std::all_of(path.cbegin(), path.cend(), [](QChar c) { return c == u'/' || isPlainNameCharacter(c); })) {
        LOG_WARN("DesktopApplications",
                 QStringLiteral("Not handing %1 to the mail composer: its name is not plain enough to be passed on "
                                "safely")
                     .arg(path));
        return {};
    }
    return {program, QStringLiteral("--attach"), path};
}

} // namespace DesktopApplications
