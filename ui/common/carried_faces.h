#pragma once
// The CJK faces the program carries: subsets of the Noto CJK faces with exactly the characters of
// the program's own texts ("Velmora Hei", regular and bold, from Noto Sans CJK SC; "Velmora
// Song", regular and bold, from Noto Serif CJK SC). They stand in for 黑体 and 宋体 where those
// are not installed, at a fraction of the full faces' memory; a character they lack (a text from
// the service) comes from the machine's own CJK face.
#include <QString>

namespace velmora {

struct CarriedFaces {
    QString hei;  // empty when the program carries no such face
    QString song;
};

// Registers the carried faces with the font database the first time it is called.
const CarriedFaces& carriedFaces();

} // namespace velmora
