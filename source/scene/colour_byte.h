#pragma once
// A colour component from 0 to 1 as a byte for a packed colour.
#include <algorithm>
#include <cstdint>

// Truncated: below 0, or not a number, gives 0; above 1 gives 255. A clamp before the cast lets a
// component that is not a number through, whose cast is undefined.
inline std::uint32_t colourByte(float component) {
    const float scaled = component * 255.0f;
    return scaled > 0.0f ? std::uint32_t(std::min(scaled, 255.0f)) : 0u;
}
