#include "protocol/request_form.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(RequestForm, IsBase64OfUtf8WithPlusReplaced) {
    EXPECT_EQ(toRequestForm(">>>", ByteEncoding::gbk), "Pj4@");
    EXPECT_EQ(toRequestForm("", ByteEncoding::gbk), "");
    EXPECT_EQ(toRequestForm("a", ByteEncoding::gbk), "YQ==");
    // 中 in GBK is sent as the Base64 of its UTF-8 bytes E4 B8 AD, not of D6 D0.
    EXPECT_EQ(toRequestForm("\xD6\xD0", ByteEncoding::gbk), "5Lit");
    EXPECT_EQ(fromRequestForm("Pj4@", ByteEncoding::gbk), ">>>");
    EXPECT_EQ(fromRequestForm(toRequestForm("\xD6\xD0\xCE\xC4user1", ByteEncoding::gbk),
                              ByteEncoding::gbk), "\xD6\xD0\xCE\xC4user1");
}

TEST(RequestForm, HoldsOnlyCharactersThatNeedNoEscaping) {
    std::string every;
    for (int byte = 0x20; byte < 0x7F; ++byte) {
        every += static_cast<char>(byte);
    }
    const Text form = toRequestForm(every + "\xD6\xD0", ByteEncoding::gbk);
    EXPECT_EQ(
        form.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/=@"),
        Text::npos);
}

TEST(RequestForm, TheEncodingOnlyDecidesHowTheTextBecomesUtf8) {
    // 中 typed in the client (GBK) and stored by the service (UTF-8) travel as the same form.
    EXPECT_EQ(toRequestForm("\xE4\xB8\xAD", ByteEncoding::utf8), "5Lit");
    EXPECT_EQ(fromRequestForm("5Lit", ByteEncoding::utf8), "\xE4\xB8\xAD");
    EXPECT_EQ(fromRequestForm("5Lit", ByteEncoding::gbk), "\xD6\xD0");
}

TEST(RequestForm, WhatTheClientSendsTheServiceReadsAsUtf8) {
    // 张三 in GBK, and a text whose Base64 holds "+", which the form carries as "@".
    EXPECT_EQ(decodeRequestForm(toRequestForm("\xD5\xC5\xC8\xFD", ByteEncoding::gbk)),
              "\xE5\xBC\xA0\xE4\xB8\x89");
    EXPECT_EQ(decodeRequestForm(toRequestForm(">>>", ByteEncoding::gbk)), ">>>");
}

TEST(RequestForm, DecodesTheClientsFormAndRefusesEverythingElse) {
    EXPECT_EQ(decodeRequestForm("Pj4@"), ">>>");
    EXPECT_EQ(decodeRequestForm("5byg5LiJ"), "张三");
    EXPECT_EQ(decodeRequestForm("YQ"), "a") << "padding may be missing";
    EXPECT_EQ(decodeRequestForm(""), "");
    for (const char* bad : {"YQ===", "Y", "YQ=A", "Y Q==", "YQ%3D", "AA==", "/w=="}) {
        EXPECT_FALSE(decodeRequestForm(bad)) << bad;
    }
}

} // namespace
} // namespace velmora
