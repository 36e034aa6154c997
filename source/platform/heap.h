#pragma once
// Giving the heap's freed memory back to the system after a large one-off release.

namespace platform {

// The process keeps freed heap memory for the software GL driver's per-frame allocations (the
// device's heap settings), so a freed parse or print of a long campaign would stay resident for
// the life of the process. Called once after such a release; costs a walk of the free memory.
void giveBackFreedHeap();

} // namespace platform
