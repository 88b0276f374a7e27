#pragma once
// The design's two font faces. The Windows faces come first; where they are missing the faces
// the program carries stand in (ui/common/carried_faces.h: a Song face for 宋体, a Hei face for
// 黑体), and the machine's CJK faces draw what those lack.
#include <QFont>

namespace velmora {

// Looks the three faces up among the installed ones, once, and puts the carried subsets into
// the default face's fallbacks for Chinese text (default_face_fallback.h); the program
// calls it before it makes its first widget, so no font of a widget ever asks for a face the
// machine does not have, and no control opens a whole CJK face for the program's own texts.
void resolveDesignFaces();

// `pixelHeight` is the character height in pixels.
QFont songFont(int pixelHeight, bool bold = false);
QFont heiFont(int pixelHeight, bool bold = false);
// The window's own face for what the design gives no font (menu bar, grid): the Windows UI face,
// else the machine's CJK sans face.
QFont windowFont(int pixelHeight);

} // namespace velmora
