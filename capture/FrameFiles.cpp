/*
 * Works out which file holds a frame by trying the model's own write, the frame thread's write,
 * the stored name and finally a PNG name built from the disk index.
 */
#include "capture/FrameFiles.h"

#include <QFileInfo>

namespace FrameFiles {

QString livePath(const QString& dir, int diskIndex)
{
    for (const QString& suffix : {QStringLiteral(".webp"), QStringLiteral(".png")}) {
        const QString path = dir + QStringLiteral("/%1").arg(diskIndex) + suffix;
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

} // namespace FrameFiles

QString framePathInDir(const FrameData& frame, const QString& dir, const QFuture<CaptureStorage::Result>& ownWrite)
{
    // A default-constructed QFuture counts as cancelled, so this test and the next ask whether a
    // write was given at all; a cancelled write also passes on to the next source.
    if (!ownWrite.isCanceled()) {
        if (ownWrite.isFinished() && ownWrite.resultCount() > 0)
            return ownWrite.result().path;
        return QString();
    }
    if (!frame.writeFuture.isCanceled()) {
        // The frame thread's write: its file is the disk index with the extension it wrote.
        return frame.writeFuture.isFinished() ? FrameFiles::livePath(dir, frame.diskIndex) : QString();
    }
    if (!frame.storageFileName.isEmpty())
        return dir + QLatin1Char('/') + frame.storageFileName;
    return dir + QStringLiteral("/%1.png").arg(frame.diskIndex);
}
