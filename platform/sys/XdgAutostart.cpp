#include "platform/sys/XdgAutostart.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

namespace sys {

QString XdgAutostart::entryPath(const QString& id)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/") + id
           + QStringLiteral(".desktop");
}

QString XdgAutostart::execArgument(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument) {
        if (reserved.contains(c)) {
            needsQuotes = true;
            break;
        }
    }
    QString quoted;
    if (needsQuotes) {
        quoted.append(QLatin1Char('"'));
        for (const QChar c : argument) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                quoted.append(QLatin1Char('\\'));
            quoted.append(c);
        }
        quoted.append(QLatin1Char('"'));
    } else {
        quoted = argument;
    }
    // Field codes start with "%"; a literal one is doubled.
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // The Exec value is a string value of the file, whose own escapes come last.
    QString value;
    for (const QChar c : quoted) {
        if (c == QLatin1Char('\\'))
            value.append(QStringLiteral("\\\\"));
        else if (c == QLatin1Char('\n'))
            value.append(QStringLiteral("\\n"));
        else if (c == QLatin1Char('\t'))
            value.append(QStringLiteral("\\t"));
        else if (c == QLatin1Char('\r'))
            value.append(QStringLiteral("\\r"));
        else
            value.append(c);
    }
    return value;
}

bool XdgAutostart::enable(const QString& id, const QString& name, const QString& program, const QStringList& arguments,
                          QString* error)
{
    const QString path = entryPath(id);
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = QStringLiteral("Cannot create the folder of %1").arg(path);
        return false;
    }
    QStringList exec{execArgument(program)};
    for (const QString& argument : arguments)
        exec.append(execArgument(argument));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QTextStream out(&file);
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=" << name << "\n"
        << "Exec=" << exec.join(QLatin1Char(' ')) << "\n"
        << "Terminal=false\n"
        << "X-GNOME-Autostart-enabled=true\n";
    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool XdgAutostart::disable(const QString& id, QString* error)
{
    QFile file(entryPath(id));
    if (!file.exists() || file.remove())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

bool XdgAutostart::isEnabled(const QString& id)
{
    QFile file(entryPath(id));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        if (line == QLatin1String("Hidden=true") || line == QLatin1String("X-GNOME-Autostart-enabled=false"))
            return false;
    }
    return true;
}

} // namespace sys
