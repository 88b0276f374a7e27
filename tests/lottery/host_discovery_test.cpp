#include "lottery/host_discovery.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

struct DiscoveryCase {
    const char* reply;
    const char* siteBase; // nullptr: siteBase stays
};

class HostDiscovery : public ::testing::TestWithParam<DiscoveryCase> {};

TEST_P(HostDiscovery, TakesOnlyAPlainHostFromTheFirstField) {
    const DiscoveryCase& c = GetParam();
    const std::optional<Text> siteBase = discoveredSiteBase(c.reply);
    if (c.siteBase == nullptr) {
        // The streamed value is only evaluated when the check fails, which is exactly when the
        // optional holds a value, so the dereference cannot reach an empty optional.
        EXPECT_FALSE(siteBase.has_value()) << *siteBase;
    } else {
        EXPECT_EQ(siteBase, Text(c.siteBase));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, HostDiscovery,
    ::testing::Values(
        DiscoveryCase{"lottery.example.com*anything else", "http://lottery.example.com"},
        DiscoveryCase{"127.0.0.1:18081*", nullptr}, // a trailing "*" adds no field
        DiscoveryCase{"127.0.0.1:18081**", "http://127.0.0.1:18081"},
        DiscoveryCase{"10.0.0.7:80*1*2", "http://10.0.0.7:80"},
        DiscoveryCase{"[::1]:8080*1", "http://[::1]:8080"},
        DiscoveryCase{"[::1]*1", "http://[::1]"}, DiscoveryCase{"lottery.example.com", nullptr},
        DiscoveryCase{"", nullptr}, DiscoveryCase{"*1", nullptr},
        DiscoveryCase{"evil.example/soft*1", nullptr},
        DiscoveryCase{"user@evil.example*1", nullptr}, DiscoveryCase{"evil.example?x=*1", nullptr},
        DiscoveryCase{"evil.example#*1", nullptr}, DiscoveryCase{"http://evil.example*1", nullptr},
        DiscoveryCase{"evil.example:0*1", nullptr}, DiscoveryCase{"evil.example:65536*1", nullptr},
        DiscoveryCase{"evil.example:80x*1", nullptr}, DiscoveryCase{"evil.example:*1", nullptr},
        DiscoveryCase{"evil..example*1", nullptr}, DiscoveryCase{"-evil.example*1", nullptr},
        DiscoveryCase{" evil.example*1", nullptr}, DiscoveryCase{"evil example*1", nullptr},
        DiscoveryCase{"evil.example\r\n*1", nullptr}, DiscoveryCase{"::1*1", nullptr},
        DiscoveryCase{"[::1*1", nullptr}));

} // namespace
} // namespace velmora
