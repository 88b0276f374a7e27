#pragma once
// Splitting reply and request texts at a one-byte separator, the one way both sides do it.
#include "protocol/encoding.h"

#include <string_view>
#include <vector>

namespace velmora {

using TextList = std::vector<Text>;

// The pieces between the separators, empty ones included; a text without the separator is one
// piece, an empty text one empty piece. In GBK a separator byte that is the second byte of a
// double-byte character does not split; in UTF-8 no such byte exists, so the split is byte-wise.
std::vector<std::string_view> splitPieces(std::string_view text, char separator,
                                          ByteEncoding encoding);
// How the client reads replies (GBK): the pieces, but a trailing separator adds no empty piece
// and an empty text has none.
TextList splitText(std::string_view text, char separator);

} // namespace velmora
