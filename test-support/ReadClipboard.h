#pragma once

// Reads one target of the clipboard as another client does, from a second process (xclip), while
// the test's own process keeps serving the selection from its event loop. Empty when xclip does
// not start or does not end within 10 s.

#include <QByteArray>
#include <QProcess>
#include <QSignalSpy>
#include <QString>

inline QByteArray readClipboard(const QString& target)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-t"), target, QStringLiteral("-o")});
    if (!xclip.waitForStarted())
        return {};
    QSignalSpy finished(&xclip, &QProcess::finished);
    if (!finished.wait(10000))
        return {};
    return xclip.readAllStandardOutput();
}
