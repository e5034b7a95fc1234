// The library-wide settings.
#pragma once

#include <cstdint>

#include "lookup/lookup_state.h"

namespace lookup {

// Library option bits.
constexpr uint32_t kOpenOnMiss = 0x02;
// Each constant is one distinct bit, so options combine with |: kButtonHide | kBeepHand is 0x24.
constexpr uint32_t kButtonHide = 0x04;
constexpr uint32_t kButtonAlwaysOn = 0x08;
constexpr uint32_t kBeepDefault = 0x10;
constexpr uint32_t kBeepHand = 0x20;
constexpr uint32_t kBeepQuestion = 0x40;
constexpr uint32_t kBeepExclamation = 0x80;
// This bit lies above the low byte, so options need more than 8 bits.
constexpr uint32_t kBeepAsterisk = 0x100;

void initLookup(LookupState& state, uint32_t options);

}  // namespace lookup
