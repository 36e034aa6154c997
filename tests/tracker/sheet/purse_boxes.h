#pragma once
// The Inventory tab's five coin boxes by the names other code finds them by, each with the count
// of its coin in a purse: what the tab must show for it.
#include <array>
#include <cstdint>
#include <utility>

#include "rules/money.h"

inline std::array<std::pair<const char*, std::int32_t>, 5> purseBoxes(const Money& purse) {
    return {{{"platinumEditBox", purse.platinum},
             {"goldEditBox", purse.gold},
             {"electrumEditBox", purse.electrum},
             {"silverEditBox", purse.silver},
             {"copperEditBox", purse.copper}}};
}
