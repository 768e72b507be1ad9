#include "platform/sys/ProcessMemory.h"

#include <malloc.h>

namespace sys {

namespace {

constexpr int kMaxArenas = 4;

} // namespace

void limitAllocatorArenas()
{
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, kMaxArenas);
#endif
}

void returnFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace sys
