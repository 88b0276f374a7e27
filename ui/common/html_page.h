#pragma once
// Reading a fetched web page: whether it loaded, and in which character set it is written.
#include <string_view>

namespace velmora {

enum class PageCharset { utf8, gbk };

// The status code of the first response line of a raw header block; 0 when there is none.
int httpStatusOf(std::string_view responseHeaders);

// The charset the response's Content-Type names, else the one the page declares in its first
// 2048 bytes (meta tag or XML declaration). GB2312, GBK and GB18030 read as GBK; anything
// else, or nothing, as UTF-8.
PageCharset pageCharset(std::string_view responseHeaders, std::string_view page);

} // namespace velmora
