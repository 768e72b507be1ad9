#pragma once

#include <QByteArray>

#include <functional>

namespace sys {

// The C library's allocator keeps what a process freed: per-thread arenas hold on to the pages
// of large frees (the frame buffer's images, the storage pass's encodings) until they are asked
// to give them back. Any thread.

// Caps the number of arenas, so that the threads of the capture pools share a few heaps rather
// than each keeping its own, and maps every block of a megabyte or more on its own, so that an
// image's pages go back to the system when it is freed. Call once, early, before the worker
// pools start.
void limitAllocatorArenas();

// Gives the free pages of every arena back to the system.
void returnFreedMemory();

// Gives back the resident pages of the private file mappings that cannot be written and of which
// the process holds no copy (the code and read-only data of the executable and its libraries, of
// the files `which` answers true for, by path): they stay in the system's file cache, shared and
// reclaimable, and come back on their next use without reading the disk while the cache holds
// them, as after the system reclaimed them itself. What the libraries wrote (their writable data,
// and read-only data the loader relocated) stays. Returns the size of the mappings released, in
// KiB (what of it was resident is less).
qint64 returnUnwrittenFilePages(const std::function<bool(const QByteArray& path)>& which);

// The same, and the size of those of them `counted` answers true for in *countedKiB.
qint64 returnUnwrittenFilePages(const std::function<bool(const QByteArray& path)>& which,
                                const std::function<bool(const QByteArray& path)>& counted, qint64* countedKiB);

} // namespace sys
