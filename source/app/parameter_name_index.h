#pragma once
// A parameter group's index from each name to the first parameter of that name: one flat,
// open-addressed table of hashes and parameters, so that filing thousands of names costs a few
// allocations and a lookup of a name not held ends without reading any parameter.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/prefetch.h"

class BaseParameter;

class ParameterNameIndex {
public:
    using Hash = std::uint64_t;
    static Hash hashOf(std::string_view name);

    // Whether the index has a table yet (reserve or insert made one).
    bool active() const { return slots_ != nullptr; }
    // Room for names in all without growing the table again.
    void reserve(std::size_t names);
    // The parameter filed under name (of that hash), or null. compared counts the whole names
    // compared on the way.
    BaseParameter* find(std::string_view name, Hash hash, std::size_t& compared) const;
    // Asks for the slot a lookup of that hash reads first to be brought into cache: a load files
    // thousands of names at random places of a table larger than the cache.
    void prefetch(Hash hash) const {
        if (slots_) prefetchForRead(&slots_[home(hash)]);
    }
    // Files parameter under its name (of that hash) unless that name is filed already: lookups
    // find the first parameter of a name.
    void insert(BaseParameter* parameter, Hash hash, std::size_t& compared);
    // Takes parameter out of the index when it is the one filed under its name; answers whether
    // it was.
    bool erase(const BaseParameter* parameter);

private:
    // An empty slot has no parameter.
    struct Slot {
        Hash hash;
        BaseParameter* parameter;
    };
    // The table of capacity slots (a power of two), its entries moved over.
    void grow(std::size_t capacity);
    std::size_t home(Hash hash) const { return static_cast<std::size_t>(hash) & (capacity_ - 1); }

    std::unique_ptr<Slot[]> slots_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
};
