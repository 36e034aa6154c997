#include "app/parameter_name_index.h"

#include <functional>
#include <utility>

#include "app/base_parameter.h"

namespace {

// The smallest table made. A table is at most half full: with linear probing, a lookup of a name
// not held (every one of a load into a new group) then ends after a slot or two.
constexpr std::size_t smallestCapacity = 16;

std::size_t capacityFor(std::size_t names) {
    std::size_t capacity = smallestCapacity;
    while (capacity < 2 * names) capacity *= 2;
    return capacity;
}

} // namespace

ParameterNameIndex::Hash ParameterNameIndex::hashOf(std::string_view name) {
    return std::hash<std::string_view>{}(name);
}

void ParameterNameIndex::reserve(std::size_t names) {
    const std::size_t capacity = capacityFor(names);
    if (capacity > capacity_) grow(capacity);
}

BaseParameter* ParameterNameIndex::find(std::string_view name, Hash hash, std::size_t& compared) const {
    if (!slots_) return nullptr;
    for (std::size_t at = home(hash);; at = (at + 1) & (capacity_ - 1)) {
        const Slot& slot = slots_[at];
        if (!slot.parameter) return nullptr;
        if (slot.hash == hash) {
            ++compared;
            if (slot.parameter->getName() == name) return slot.parameter;
        }
    }
}

void ParameterNameIndex::insert(BaseParameter* parameter, Hash hash, std::size_t& compared) {
    if (2 * (size_ + 1) > capacity_) grow(capacityFor(size_ + 1));
    const std::string& name = parameter->getName();
    std::size_t at = home(hash);
    for (;; at = (at + 1) & (capacity_ - 1)) {
        const Slot& slot = slots_[at];
        if (!slot.parameter) break;
        if (slot.hash == hash) {
            ++compared;
            if (slot.parameter->getName() == name) return;
        }
    }
    slots_[at] = {hash, parameter};
    ++size_;
}

bool ParameterNameIndex::erase(const BaseParameter* parameter) {
    if (!slots_) return false;
    const std::size_t mask = capacity_ - 1;
    std::size_t at = home(hashOf(parameter->getName()));
    for (;; at = (at + 1) & mask) {
        if (!slots_[at].parameter) return false;
        if (slots_[at].parameter == parameter) break;
    }
    // Later entries of the run move back into the hole when their home lies at or before it, so
    // that no lookup stops early at an empty slot.
    std::size_t hole = at;
    for (std::size_t next = (hole + 1) & mask; slots_[next].parameter; next = (next + 1) & mask) {
        const std::size_t wanted = home(slots_[next].hash);
        if (((next - wanted) & mask) >= ((next - hole) & mask)) {
            slots_[hole] = slots_[next];
            hole = next;
        }
    }
    slots_[hole] = {};
    --size_;
    return true;
}

void ParameterNameIndex::grow(std::size_t capacity) {
    std::unique_ptr<Slot[]> old = std::exchange(slots_, std::make_unique<Slot[]>(capacity));
    const std::size_t oldCapacity = std::exchange(capacity_, capacity);
    for (std::size_t i = 0; i < oldCapacity; ++i) {
        if (!old[i].parameter) continue;
        std::size_t at = home(old[i].hash);
        while (slots_[at].parameter) at = (at + 1) & (capacity_ - 1);
        slots_[at] = old[i];
    }
}
