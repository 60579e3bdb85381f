#pragma once
// The one limit that signed 16-bit integers set: the diagram's numbers, list positions and
// counts, and the counts and text lengths of the file format all stop at max16, so a list
// holds at most 32767 elements. Every rule that depends on it names it from here.

#include <cstdint>
#include <limits>

namespace tarvel {

inline constexpr int16_t max16 = std::numeric_limits<int16_t>::max();
inline constexpr int16_t min16 = std::numeric_limits<int16_t>::min();

}  // namespace tarvel
