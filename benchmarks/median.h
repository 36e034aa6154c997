#pragma once
// The median of a figure's samples: the middle one once sorted (of an even count, the upper).
#include <algorithm>
#include <vector>

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
