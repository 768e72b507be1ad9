#include "platform/sys/ProcessMemory.h"

#include <malloc.h>

namespace sys {

namespace {

constexpr int kMaxArenas = 4;
// Images and encoder buffers (a 4K frame is 32 MiB) are mapped on their own and unmapped when
// freed. Left to itself the allocator raises this bound to the largest block freed so far, up
// to 32 MiB, after which every frame-sized block lands in an arena that keeps its pages.
constexpr int kOwnMappingBytes = 1 << 20;

} // namespace

void limitAllocatorArenas()
{
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, kMaxArenas);
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
#endif
}

void returnFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace sys
