#include "protocol/update_reply.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

Text gbk(const char* utf8) {
    return utf8ToGbk(utf8);
}

TEST(UpdateReply, VersionIsTheThreeBytesAfterTheFirstV) {
    EXPECT_EQ(versionFromUpdateReply(gbk("发现新版本v4.3，请下载。")), "4.3");
    EXPECT_EQ(versionFromUpdateReply(gbk("发现新版本V4.3")), "4.3");
    // Only three bytes are taken, so "4.10" is cut to "4.1".
    EXPECT_EQ(versionFromUpdateReply("v4.10"), "4.1");
    // Nothing checks that digits follow, so the first "v" in "version" yields "ers".
    EXPECT_EQ(versionFromUpdateReply("version 5"), "ers");
    // With fewer than three bytes left, what is left is returned.
    EXPECT_EQ(versionFromUpdateReply("v4"), "4");
    EXPECT_EQ(versionFromUpdateReply(gbk("没有新版本")), "");
    EXPECT_EQ(versionFromUpdateReply("abcv"), "");
    EXPECT_EQ(versionFromUpdateReply(""), "");
}

TEST(UpdateReply, AVOnTheSecondByteOfAChineseCharacterIsNoMatch) {
    // 0x81 0x76 is one double-byte character whose second byte is "v".
    EXPECT_EQ(versionFromUpdateReply("\x81\x76v4.3"), "4.3");
    EXPECT_EQ(versionFromUpdateReply("\x81\x76"), "");
}

TEST(UpdateReply, VersionsCompareAsNumbers) {
    EXPECT_TRUE(isNewerVersion("4.2", "4.3"));
    EXPECT_FALSE(isNewerVersion("4.2", "4.1"));
    EXPECT_FALSE(isNewerVersion("4.2", "4.2"));
    // An empty or non-numeric offered version is never newer.
    EXPECT_FALSE(isNewerVersion("4.2", ""));
    EXPECT_FALSE(isNewerVersion("4.2", "ers"));
    EXPECT_TRUE(needsUpdateFetch("0"));
    EXPECT_TRUE(needsUpdateFetch(""));
    EXPECT_TRUE(needsUpdateFetch("0.9"));
    EXPECT_FALSE(needsUpdateFetch("4.1"));
}

struct AddressCase {
    const char* replyUtf8;
    const char* address; // nullptr: nothing is opened
};

class DownloadAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(DownloadAddress, IsTheLastHttpAddressBeforeTheLastFullStop) {
    const AddressCase& c = GetParam();
    const std::optional<Text> address = downloadAddress(gbk(c.replyUtf8));
    if (c.address == nullptr) {
        // The message is streamed only when the expectation fails, which is when address holds a
        // value, so *address is read only then.
        EXPECT_FALSE(address.has_value()) << *address;
    } else {
        EXPECT_EQ(address, gbk(c.address));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, DownloadAddress,
    ::testing::Values(
        AddressCase{"新版本v4.3，下载地址：http://dl.example.com/velmora.exe。谢谢",
                    "http://dl.example.com/velmora.exe"},
        AddressCase{"新版本v4.3，下载地址：HTTP://DL.EXAMPLE.COM/A.EXE。",
                    "HTTP://DL.EXAMPLE.COM/A.EXE"},
        AddressCase{"旧地址http://a.example/x。新地址http://b.example/y。完", "http://b.example/y"},
        AddressCase{"见http://a.example/x，或http://b.example/y。", "http://b.example/y"},
        AddressCase{"地址http://a.example/中文。", "http://a.example/中文"},
        AddressCase{"地址http://a.example/x \r\n。", "http://a.example/x"},
        AddressCase{"新版本v4.3，下载地址：http://dl.example.com/a.exe", nullptr},
        AddressCase{"新版本v4.3。下载地址：http://dl.example.com/a.exe", nullptr},
        AddressCase{"新版本v4.3，下载地址：https://dl.example.com/a.exe。", nullptr},
        AddressCase{"新版本v4.3，下载地址：ftp://dl.example.com/a.exe。", nullptr},
        AddressCase{"只有http://。", nullptr}, AddressCase{"地址http://a.example/x y。", nullptr},
        AddressCase{"", nullptr}));

} // namespace
} // namespace velmora
