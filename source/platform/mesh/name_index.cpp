/*
 * Maps names to numbers with an open-addressed, linearly probed table over a power-of-two array of
 * slots. Each slot holds a name's hash and its 1-based position in entries_, with 0 meaning empty.
 * find first tries the entry after the last one found, so names looked up in insertion order skip
 * the probe.
 */
#include "platform/mesh/name_index.h"

#include <functional>

namespace mesh {

namespace {

uint32_t hashOf(std::string_view name) {
    const std::size_t full = std::hash<std::string_view>{}(name);
    return uint32_t(full ^ (full >> 32));
}

} // namespace

NameIndex::Slot& NameIndex::slotOf(std::string_view name, uint32_t hash) {
    const std::size_t mask = slots_.size() - 1;
    // The loop ends because insert keeps the table at most half full; the mask wraps the probe, so
    // hash 70 in 64 slots starts at slot 6.
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        if (slot.entry == 0 || (slot.hash == hash && entries_[slot.entry - 1].first == name)) return slot;
    }
}

void NameIndex::grow() {
    std::vector<Slot> old = std::move(slots_);
    // The rehash reuses the stored hashes and needs no name comparisons, since all names are
    // distinct.
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.entry == 0) continue;
        std::size_t at = slot.hash & mask;
        while (slots_[at].entry != 0) at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

void NameIndex::insert(std::string_view name, uint32_t number) {
    // At most half full: probes stay short.
    if ((entries_.size() + 1) * 2 > slots_.size()) grow();
    const uint32_t hash = hashOf(name);
    Slot& slot = slotOf(name, hash);
    // A name already present keeps its first number.
    if (slot.entry != 0) return;
    entries_.emplace_back(std::string(name), number);
    slot = Slot{hash, uint32_t(entries_.size())};
}

uint32_t NameIndex::find(std::string_view name) {
    if (entries_.empty()) return kNone;
    const std::size_t next = lastFound_ + 1 < entries_.size() ? lastFound_ + 1 : 0;
    if (entries_[next].first == name) {
        lastFound_ = next;
        return entries_[next].second;
    }
    const Slot& slot = slotOf(name, hashOf(name));
    if (slot.entry == 0) return kNone;
    lastFound_ = slot.entry - 1;
    return entries_[lastFound_].second;
}

} // namespace mesh
