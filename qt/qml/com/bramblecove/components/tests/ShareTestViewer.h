#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The share picker's application for a test: a viewer installed in the test's own XDG data
// folder, under the name it is listed by, which writes down the arguments it is started with.
// Install it before the application object exists: it points the XDG data folder at `xdg`.
namespace ShareTestViewer {

inline void install(const QTemporaryDir& xdg, const QByteArray& name)
{
    const QString viewer = xdg.filePath(QStringLiteral("viewer"));
    QFile script(viewer);
    if (script.open(QIODevice::WriteOnly)) {
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + xdg.filePath(QStringLiteral("viewer.args")).toUtf8()
                     + "\"\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    QDir().mkpath(xdg.filePath(QStringLiteral("data/applications")));
    QFile entry(xdg.filePath(QStringLiteral("data/applications/quillora-test-viewer.desktop")));
    if (entry.open(QIODevice::WriteOnly))
        entry.write("[Desktop Entry]\nType=Application\nName=" + name + "\nMimeType=image/png;\nExec=" + viewer.toUtf8()
                    + " %f\n");
    entry.close();
    QFile::link(QStringLiteral("/usr/share/mime"), xdg.filePath(QStringLiteral("data/mime")));
    qputenv("XDG_DATA_HOME", xdg.filePath(QStringLiteral("data")).toUtf8());
}

// The arguments the viewer was last started with.
inline QStringList recordedArguments(const QTemporaryDir& xdg)
{
    QFile file(xdg.filePath(QStringLiteral("viewer.args")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace ShareTestViewer
