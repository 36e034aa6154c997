#pragma once
// Names to numbers for a reader that looks many up: one flat table probed in place, so that a
// look-up costs about the same however many names there are (a node per name, as in a standard
// hash map, costs a cache miss per node, more of them the more names there are). A name after
// the last one found is tried first: files name what they refer to in the order it was declared.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mesh {

class NameIndex {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // A name given twice keeps its first number.
    void insert(std::string_view name, uint32_t number);
    // The number of a name, or kNone.
    uint32_t find(std::string_view name);
    std::size_t size() const { return entries_.size(); }

private:
    struct Slot {
        uint32_t hash = 0;
        uint32_t entry = 0; // entry + 1; 0 for an empty slot
    };
    // The slot holding name, or the empty slot where it would go.
    Slot& slotOf(std::string_view name, uint32_t hash);
    void grow();

    std::vector<Slot> slots_;
    // In the order given, each name once.
    std::vector<std::pair<std::string, uint32_t>> entries_;
    std::size_t lastFound_ = 0;
};

} // namespace mesh
