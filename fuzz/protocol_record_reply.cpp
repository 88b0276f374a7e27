// The version-2 record reply reader: see protocol_roundtrip.h.
#include "fuzz/protocol_roundtrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return velmora::fuzz::checkReplyRoundTrip(data, size, velmora::protocol::readRecordReply,
                                              velmora::protocol::writeRecordReply);
}
