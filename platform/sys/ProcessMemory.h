#pragma once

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

} // namespace sys
