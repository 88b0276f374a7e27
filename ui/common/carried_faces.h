#pragma once
// The CJK faces the program carries: subsets of the Noto CJK faces with exactly the characters of
// the program's own texts ("Velmora Hei", regular and bold, from Noto Sans CJK SC; "Velmora
// Song", regular and bold, from Noto Serif CJK SC; "Velmora Hei JP", regular and bold, from Noto
// Sans CJK JP). They stand in for the machine's full faces at a fraction of their memory: Hei and
// Song for 黑体 and 宋体 where those are not installed, and any of them for the face the machine
// falls back to for Chinese text in its default face (see default_face_fallback.h). A character
// they lack (a text from the service) comes from the machine's own CJK face.
#include <QString>

namespace velmora {

struct CarriedFaces {
    QString hei;  // empty when the program carries no such face
    QString song;
    QString heiJapanese;
};

// Registers the carried faces with the font database the first time it is called.
const CarriedFaces& carriedFaces();

// The carried face cut from the machine's face `systemFamily` ("Noto Sans CJK JP", say), with
// the same glyphs for every character of the program's texts; empty when none is.
QString carriedFaceCutFrom(const QString& systemFamily);

} // namespace velmora
