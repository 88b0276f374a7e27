#pragma once
// Reading a fetched web page: in which character set it is written. (Whether it loaded is the
// exchange's status, HttpExchange::status.)
#include <string_view>

namespace velmora {

enum class PageCharset { utf8, gbk };

// The charset the response's Content-Type names, else the one the page declares in its first
// 2048 bytes (meta tag or XML declaration). GB2312, GBK and GB18030 read as GBK; anything
// else, or nothing, as UTF-8.
PageCharset pageCharset(std::string_view responseHeaders, std::string_view page);

} // namespace velmora
