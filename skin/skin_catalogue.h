#pragma once
// The 33 skins the program carries, numbered 1 to 33.
#include "skin/skin_format.h"

#include <vector>

namespace velmora::skin {

inline constexpr int skinCount = 33;
// The skin the program uses: sky blue, made for the main window's blue title gradients,
// its pink notes and the light-blue grid.
inline constexpr int skyBlueSkin = 4;

// Element k is skin k + 1.
std::vector<SkinDefinition> skinCatalogue();

} // namespace velmora::skin
