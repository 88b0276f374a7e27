// The public record and the home page in a real headless Chromium: the demo service, one
// committed prediction whose text is markup, and tests/web/record_page_check.mjs driving the
// browser (loads without console errors or blocked resources, digests recomputed by each game's
// formula and hits recounted, for the original game and the demo's current-game record,
// axe-core, the hostile text shown as text, nothing wider than a 360-pixel phone).
#include "service/database.h"
#include "service/draws.h"
#include "service/prediction_commitments.h"
#include "support/service_process.h"
#include "support/spawned_program.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace velmora::service::testing {
namespace {

using velmora::testing::ServiceProcess;

// A library the demo data leaves without commitments.
constexpr int hostileLibrary = 5;
constexpr const char* hostileText =
    "<script>document.title=\"pwned\"</script><img src=x onerror=alert(1)>"
    "&amp; \"quoted\" 'single' 5*1 2*3|</pre></code>";

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(RecordPagesInABrowser, LoadCleanlyVerifyAndShowHostileTextAsText) {
    ServiceProcess service(velmora::testing::withDemo());
    {
        // Committed the way the service commits, for the newest drawn period, so it is revealed.
        Connection connection(service.databasePath());
        const auto newest = latestDraw(connection);
        ASSERT_TRUE(newest);
        const auto before = drawBefore(connection, *newest);
        ASSERT_TRUE(before);
        fixPrediction(connection, newest->period, hostileLibrary, before->period, hostileText);
    }
    const std::filesystem::path folder =
        std::filesystem::path(service.databasePath()).parent_path();
    const auto textFile = folder / "hostile.txt";
    std::ofstream(textFile) << hostileText;
    const auto log = folder / "browser.log";
    const pid_t node = velmora::testing::spawnProgram(
        {"node", std::string(VELMORA_WEB_TESTS) + "/record_page_check.mjs", service.baseUrl(),
         std::to_string(hostileLibrary), textFile.string()},
        {.out = log, .err = log});
    int status = 0;
    ASSERT_EQ(waitpid(node, &status, 0), node);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readAll(log);
}

} // namespace
} // namespace velmora::service::testing
