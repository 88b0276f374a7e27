#pragma once
// The faces the machine falls back to for Chinese text in the application's default face.
//
// Controls the skin's style sheet leaves with the default face (a Latin face such as DejaVu Sans
// on most Linux desktops) draw the program's Chinese texts with the face fontconfig falls back
// to: Noto Sans CJK JP on a machine whose language is not Chinese, Noto Sans CJK SC on a Chinese
// one. Opening that whole face costs several MiB of the program's memory for a few hundred
// glyphs. So the default face's fallback list gets, right before each machine face the program
// carries a subset of (carried_faces.h), that subset: a character of the program's texts comes
// from the subset with the very glyph the machine's face would have drawn, and any other
// character (a text from the service) still comes from the machine's face, as before.
//
// A font's own list of families would not do: Qt draws a whole run of Chinese text, digits and
// brackets within it included, in the first listed face that has Chinese, and takes the line's
// height from it, so controls would change their look. The fallback list is Qt's own, kept in
// its font database (a private part of Qt until Qt 6.8 offers application fallback faces).
#include <QStringList>

namespace velmora {

// `fallbacks` with each carried subset inserted right before the machine face it was cut from.
QStringList withCarriedFaces(const QStringList& fallbacks);

// Puts the carried subsets into the fallback lists of the application's default face, for
// Chinese text and for the punctuation and digits around it. Call before any control is made.
void putCarriedFacesIntoDefaultFallbacks();

} // namespace velmora
