#pragma once

// Reads one target of the clipboard as another client does, from a second process (xclip), while
// the test's own process keeps serving the selection from its event loop. Empty when xclip does
// not start or does not end within 10 s (a read that did not end is stopped before the next one).

#include <QByteArray>
#include <QImage>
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
    if (!finished.wait(10000)) {
        xclip.kill();
        xclip.waitForFinished();
        return {};
    }
    return xclip.readAllStandardOutput();
}

// The clipboard's PNG as another client reads it, or a null image.
inline QImage clipboardPng()
{
    return QImage::fromData(readClipboard(QStringLiteral("image/png")), "PNG");
}
