#pragma once

#include <QFuture>
#include <QString>

#include "capture/CaptureStorage.h"
#include "capture/FrameData.h"

// Where a capture's frames lie in its temporary frames directory: a live file is named by the
// frame's disk index with the extension it was written in ("3.webp", "3.png"), a stored frame by
// its storage file name. Pure functions over the file system, safe on any thread.
namespace FrameFiles {

// The live file written for a disk index (WebP or PNG), empty when there is none.
QString livePath(const QString& dir, int diskIndex);

} // namespace FrameFiles

// The frame's file in `dir` as far as it is known without waiting: the result of the model's own
// write `ownWrite` once it has finished, the live file once the frame thread's write has
// finished, else the stored or live name; empty while a write is unfinished.
QString framePathInDir(const FrameData& frame, const QString& dir,
                       const QFuture<CaptureStorage::Result>& ownWrite = QFuture<CaptureStorage::Result>());
