#pragma once
// The record's "no change since the last save or load" flag. It counts the times it is cleared,
// so a save that took the record as it stood can tell, once its file is written, whether the
// record changed meanwhile.
#include <cstdint>

class SavedFlag {
public:
    SavedFlag& operator=(bool value) {
        if (!value) ++clears_;
        value_ = value;
        return *this;
    }
    operator bool() const { return value_; }
    // How often the flag has been cleared so far.
    std::uint64_t clears() const { return clears_; }

private:
    bool value_ = true;
    std::uint64_t clears_ = 0;
};
