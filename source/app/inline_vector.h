#pragma once
// A growable array of trivially copyable values whose first N live inside the object: a
// container that mostly holds one or two values allocates nothing for them.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace sigslot {

template <class T, std::size_t N>
class InlineVector {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "values are moved with memcpy and never destroyed");
    static_assert(N > 0);

public:
    InlineVector() = default;
    InlineVector(const InlineVector&) = delete;
    InlineVector& operator=(const InlineVector&) = delete;
    ~InlineVector() { release(); }

    std::size_t size() const { return size_; }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    T& operator[](std::size_t i) { return data()[i]; }

    // May move every value: hold indices, not pointers, across a push_back.
    void push_back(const T& value) {
        // Copied first: value may be one of ours, and growing frees the old storage.
        const T copy = value;
        if (size_ == capacity_) grow();
        data()[size_++] = copy;
    }

    // Removes every value keep says no to, keeping the order of the rest.
    template <class Keep>
    void retain(Keep keep) {
        T* last = std::remove_if(begin(), end(), [&keep](const T& value) { return !keep(value); });
        size_ = static_cast<std::size_t>(last - begin());
        if (size_ == 0) clear();
    }

    // Back to inline storage.
    void clear() {
        release();
        size_ = 0;
        capacity_ = N;
    }

private:
    bool onHeap() const { return capacity_ > N; }
    T* data() { return onHeap() ? heap_ : reinterpret_cast<T*>(inline_); }
    const T* data() const { return onHeap() ? heap_ : reinterpret_cast<const T*>(inline_); }

    void grow() {
        const std::size_t capacity = capacity_ * 2;
        T* bigger = static_cast<T*>(std::malloc(capacity * sizeof(T)));
        if (!bigger) throw std::bad_alloc();
        std::memcpy(static_cast<void*>(bigger), data(), size_ * sizeof(T));
        release();
        heap_ = bigger;
        capacity_ = capacity;
    }

    void release() {
        if (onHeap()) std::free(heap_);
    }

    union {
        alignas(T) unsigned char inline_[N * sizeof(T)];
        T* heap_;
    };
    std::size_t size_ = 0;
    std::size_t capacity_ = N;
};

} // namespace sigslot
