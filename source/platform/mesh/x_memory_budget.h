#pragma once
// What reading one ".x" file may take in memory, bounded by the file's size: every part of the
// load (the document read, the pieces joined, the meshes, frames and animation sets made) is
// charged here before its memory is taken, and the load is refused once the charges would pass
// the bound. The charges are upper estimates of what each part holds, allocator overhead included.
#include <cstddef>
#include <cstdint>
#include <string>

namespace mesh {

// A small allocation (a short list, a hash-table entry) with the allocator's overhead.
inline constexpr uint64_t kNodeBytes = 64;

class XMemoryBudget {
public:
    // A file may take this many bytes of memory per byte of its own, or kFloorBytes, whichever is
    // more: above what files written by a modelling tool take (numbers written out in full: 3 to
    // 11 times the file, the most for thousands of empty animation sets), below what a file of
    // tiny objects packed to its last byte would ask for. The floor admits the most frames a file
    // may hold, each empty.
    static constexpr uint64_t kBytesPerFileByte = 16;
    static constexpr uint64_t kFloorBytes = 64u << 20;

    explicit XMemoryBudget(std::size_t fileBytes)
        : limit_(fileBytes * kBytesPerFileByte > kFloorBytes ? fileBytes * kBytesPerFileByte : kFloorBytes),
          fileBytes_(fileBytes) {}

    // Counts bytes about to be taken; false (nothing counted) when they would pass the bound.
    bool charge(uint64_t bytes) {
        if (bytes > limit_ - used_) return false;
        used_ += bytes;
        return true;
    }
    // Bytes charged earlier and freed since.
    void refund(uint64_t bytes) { used_ -= bytes < used_ ? bytes : used_; }

    uint64_t used() const { return used_; }
    uint64_t limit() const { return limit_; }
    // Why a charge was refused, for the load's error.
    std::string refusal() const {
        return "reading it would take more than " + std::to_string(limit_) + " bytes of memory, the most a file of " +
               std::to_string(fileBytes_) + " bytes may take";
    }

private:
    uint64_t limit_;
    uint64_t used_ = 0;
    std::size_t fileBytes_;
};

} // namespace mesh
