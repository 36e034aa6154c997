#pragma once
// The memory a parameter group's parameters sit in: first a room its owner lends it (a render
// object's parameters, side by side with its pair), then blocks of the group's own that grow as
// it does, so that a group of thousands of parameters costs a few allocations and its parameters
// lie in the order added. A parameter keeps its place until it goes.
#include <cstddef>
#include <vector>

class ParameterSlabs {
public:
    ParameterSlabs() = default;
    // Frees the blocks; the objects in them must have been destroyed.
    ~ParameterSlabs();
    ParameterSlabs(const ParameterSlabs&) = delete;
    ParameterSlabs& operator=(const ParameterSlabs&) = delete;

    // Lends size bytes at room (aligned for any fundamental type, not owned, outliving this),
    // taken before any block. Only the first loan counts.
    void lend(std::byte* room, std::size_t size);
    bool lent() const { return room_ != nullptr; }
    // A slot of size bytes. Slots lie one after the other: sizes that are multiples of the
    // alignment each object needs keep every slot aligned.
    void* take(std::size_t size);
    // Gives back the slot of size bytes at place, whose object has been destroyed. A block left
    // with no object is freed, or made empty for reuse when it is the newest; a slot of the lent
    // room stays unused. Under AddressSanitizer a slot given back is poisoned until taken again,
    // so that a use of a removed parameter is caught as one of freed memory would be.
    void give(void* place, std::size_t size);

private:
    struct Block {
        std::byte* data;
        std::size_t size;
        std::size_t used;
        // Slots taken and not given back.
        std::size_t held;
    };
    // A new block, the newest, with room for at least size bytes.
    void addBlock(std::size_t size);

    std::byte* room_ = nullptr;
    std::size_t roomSize_ = 0;
    std::size_t roomUsed_ = 0;
    std::vector<Block> blocks_;
    // The size of the next block made, doubling up to the largest.
    std::size_t nextBlockSize_ = 0;
};
