#include "app/parameter_slabs.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <sanitizer/asan_interface.h>

namespace {

// The first block holds a few parameters (a render object's beyond its room); each next one is
// twice the last, up to the largest, which holds several hundred and stays below the size the
// allocator maps fresh from the system for each request.
constexpr std::size_t smallestBlock = 512;
constexpr std::size_t largestBlock = 64 * 1024;

} // namespace

ParameterSlabs::~ParameterSlabs() {
    for (const Block& block : blocks_) ::operator delete(block.data);
    // The lent room goes back to its owner whole.
    if (room_) ASAN_UNPOISON_MEMORY_REGION(room_, roomSize_);
}

void ParameterSlabs::lend(std::byte* room, std::size_t size) {
    if (room_) return;
    room_ = room;
    roomSize_ = size;
    roomUsed_ = 0;
}

void* ParameterSlabs::take(std::size_t size) {
    if (room_ && roomSize_ - roomUsed_ >= size) {
        void* place = room_ + roomUsed_;
        roomUsed_ += size;
        return place;
    }
    if (blocks_.empty() || blocks_.back().size - blocks_.back().used < size) addBlock(size);
    Block& block = blocks_.back();
    void* place = block.data + block.used;
    block.used += size;
    ++block.held;
    // A slot of a block made empty for reuse was poisoned when given back.
    ASAN_UNPOISON_MEMORY_REGION(place, size);
    return place;
}

void ParameterSlabs::give(void* place, std::size_t size) {
    ASAN_POISON_MEMORY_REGION(place, size);
    const auto* at = static_cast<const std::byte*>(place);
    // The newest blocks first: a parameter removed is most often one added lately.
    for (auto block = blocks_.rbegin(); block != blocks_.rend(); ++block) {
        if (at < block->data || at >= block->data + block->size) continue;
        if (--block->held > 0) return;
        if (block == blocks_.rbegin()) {
            block->used = 0;
        } else {
            ::operator delete(block->data);
            blocks_.erase(std::next(block).base());
        }
        return;
    }
}

void ParameterSlabs::addBlock(std::size_t size) {
    nextBlockSize_ = std::clamp(2 * nextBlockSize_, smallestBlock, largestBlock);
    const std::size_t blockSize = std::max(nextBlockSize_, size);
    // The list grows before the block is made, so that a failure to grow it loses no block.
    if (blocks_.size() == blocks_.capacity()) blocks_.reserve(std::max<std::size_t>(4, 2 * blocks_.size()));
    blocks_.push_back({static_cast<std::byte*>(::operator new(blockSize)), blockSize, 0, 0});
}
