#include "platform/heap.h"

// Any C library header defines __GLIBC__ on glibc; malloc_trim is glibc's own.
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform {

void giveBackFreedHeap() {
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

} // namespace platform
