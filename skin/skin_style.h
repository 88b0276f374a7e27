#pragma once
// Turning a skin into what Qt draws with: an application palette and style sheet.
#include "skin/skin_format.h"

#include <QPalette>
#include <QString>

namespace velmora::skin {

QPalette skinPalette(const SkinDefinition& skin);

// Only type selectors, so that a control's own style sheet or palette still wins; labels and
// item views are left alone, because windows colour their own labels and grids.
QString skinStyleSheet(const SkinDefinition& skin);

// The first line of every sheet the engine builds; tells a skinned application apart.
QString skinSheetMarker(const SkinDefinition& skin);

} // namespace velmora::skin
