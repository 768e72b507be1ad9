#pragma once

// Reads one target of the clipboard as another client does, from a second process (xclip), while
// the test's own process keeps serving the selection from its event loop. Empty when xclip does
// not start or does not end within 10 s (a read that did not end is stopped before the next one).

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QString>
#include <QTest>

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

// Whether some program holds the clipboard within `timeoutMs`: it answers another client's
// request for the types it offers. A program started to own the clipboard (xclip reading its
// input first) holds it only some time after it has started: a paste before then finds nothing.
inline bool waitForClipboardOwner(int timeoutMs)
{
    return QTest::qWaitFor([] { return !readClipboard(QStringLiteral("TARGETS")).trimmed().isEmpty(); }, timeoutMs);
}

// The clipboard's PNG as another client reads it, or a null image.
inline QImage clipboardPng()
{
    return QImage::fromData(readClipboard(QStringLiteral("image/png")), "PNG");
}
