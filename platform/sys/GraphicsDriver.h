#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>

class QObject;

namespace sys {

// Starts loading the graphics driver on a pool thread: the driver's libraries (with the software
// renderer, tens of megabytes) and its screen for the application's display connection, which
// the first window drawn with the graphics stack would otherwise load on the GUI thread before
// its first frame. Called once start-up rests (an idle process then gives the driver's code back,
// returnGraphicsDriverCode) and again when a capture starts, beside the screen grab. Once a
// process; later calls, and calls without an X11 display, do nothing. GUI thread.
void startLoadingGraphicsDriver();
// The same, ahead of the first capture: `loaded` runs on the GUI thread once the driver is in the
// process (at once when it already is, never when there is no X11 display to load it for).
void startLoadingGraphicsDriver(QObject* context, std::function<void()> loaded);

// Gives back the resident pages of the software renderer's code (its compiler alone is some 50
// MiB of machine code) and of its read-only data: they stay in the system's file cache, shared
// and reclaimable, and come back on their next use without reading the disk while the cache
// holds them. What the libraries wrote (their writable data, and read-only data the loader
// relocated) stays. Called when the process rests; a process without the driver changes nothing.
// Any thread. Returns the size of the mappings released, in KiB (what of it was resident is less).
qint64 returnGraphicsDriverCode();

// The same, giving back in the one walk the unwritten pages of the other files `alsoFiles`
// answers true for; the size of everything released, the driver's included, in *allKiB.
qint64 returnGraphicsDriverCode(const std::function<bool(const QByteArray& path)>& alsoFiles, qint64* allKiB);

} // namespace sys
