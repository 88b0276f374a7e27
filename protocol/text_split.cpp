/*
 * splitPieces walks the bytes and cuts at each separator. In GBK it steps over a lead byte and the
 * byte after it together, so a double-byte character's second byte never splits. splitText reads
 * replies as GBK, drops one trailing empty piece and copies the views into owned texts.
 */
#include "protocol/text_split.h"

#include "protocol/gbk_text.h"

namespace velmora {

std::vector<std::string_view> splitPieces(std::string_view text, char separator,
                                          ByteEncoding encoding) {
    std::vector<std::string_view> pieces;
    std::size_t pieceStart = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        const auto byte = static_cast<unsigned char>(text[position]);
        // A lead byte that is the last byte of the text is taken as a single byte.
        if (encoding == ByteEncoding::gbk && isGbkLeadByte(byte) && position + 1 < text.size()) {
            position += 2;
            continue;
        }
        if (text[position] == separator) {
            pieces.push_back(text.substr(pieceStart, position - pieceStart));
            pieceStart = position + 1;
        }
        ++position;
    }
    pieces.push_back(text.substr(pieceStart));
    return pieces;
}

TextList splitText(std::string_view text, char separator) {
    std::vector<std::string_view> pieces = splitPieces(text, separator, ByteEncoding::gbk);
    // The pieces are never empty here, since splitPieces always adds a last piece. Only one empty
    // piece is dropped: "a||" gives "a" and "".
    if (pieces.back().empty()) {
        pieces.pop_back();
    }
    return TextList(pieces.begin(), pieces.end());
}

} // namespace velmora
