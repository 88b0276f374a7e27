/*
 * Checks account and password text a member enters against the client's GBK byte limits. The
 * checks run in order: empty, control characters, characters with no GBK form, then length;
 * accounts are also barred from the reply separators. gbkLength converts the text to GBK and back,
 * and reports nothing when the round trip changes it. Each check returns an empty string for
 * acceptable text, otherwise the reason.
 */
#include "service/text_rules.h"

#include "protocol/encoding.h"
#include "protocol/request_form.h"

#include <algorithm>

namespace velmora::service {

std::optional<std::size_t> gbkLength(std::string_view utf8) {
    if (!isValidUtf8(utf8)) {
        return std::nullopt;
    }
    const std::string gbk = utf8ToGbk(utf8);
    // The round trip catches characters the conversion replaced instead of converting.
    if (gbkToUtf8(gbk) != utf8) {
        return std::nullopt;
    }
    return gbk.size();
}

namespace {
bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // The C0 range and DEL.
        return byte < 0x20 || byte == 0x7F;
    });
}

std::string lengthProblem(std::string_view utf8, std::size_t maxBytes, const std::string& what) {
    if (utf8.empty()) {
        return what + " is empty";
    }
    if (hasControlCharacter(utf8)) {
        return what + " holds control characters";
    }
    const auto length = gbkLength(utf8);
    if (!length) {
        return what + " holds characters that have no GBK form";
    }
    if (*length > maxBytes) {
        return what + " is longer than " + std::to_string(maxBytes) + " GBK bytes";
    }
    return {};
}
} // namespace

std::string accountProblem(std::string_view utf8) {
    if (auto problem = lengthProblem(utf8, maxAccountGbkBytes, "the account"); !problem.empty()) {
        return problem;
    }
    // Runs after the length check; for example "张三" is 4 GBK bytes and passes both.
    if (utf8.find_first_of("*|,&: ") != std::string_view::npos) {
        return "the account may not contain * | , & : or spaces";
    }
    return {};
}

std::string passwordProblem(std::string_view utf8) {
    return lengthProblem(utf8, maxPasswordGbkBytes, "the password");
}

std::string replyBase64(std::string_view utf8) {
    return base64Encode(utf8);
}

} // namespace velmora::service
