// Protocol version 2 over real HTTP on both engines: every example of docs/protocol.md is what
// the service answers, the current game's prediction is fixed with a commitment its record
// reveals, and a request outside the rules gets its JSON error and stores nothing.
#include "protocol/game_commitment.h"
#include "protocol/v2_messages.h"
#include "service_engines.h"
#include "service_http.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace velmora::service {
namespace {

using protocol::Game;

class Version2 : public testing::OnEachEngine {};

struct Example {
    std::string target;
    int status = 0;
    std::string body;
    bool afterNextDraw = false; // the first example shown after the draw of 25029 was imported
};

// The examples of docs/protocol.md: a line "    GET TARGET" followed by "    STATUS BODY".
std::vector<Example> documentedExamples() {
    std::ifstream doc(VELMORA_PROTOCOL_DOC);
    std::vector<Example> examples;
    std::string line;
    std::string pendingTarget;
    bool afterNextDraw = false;
    while (std::getline(doc, line)) {
        if (line.rfind("After the draw of 25029", 0) == 0) {
            afterNextDraw = true;
        }
        if (line.rfind("    GET /v2/", 0) == 0) {
            pendingTarget = line.substr(8);
            continue;
        }
        if (!pendingTarget.empty() && line.size() > 8 && line.rfind("    ", 0) == 0) {
            examples.push_back(
                {pendingTarget, std::stoi(line.substr(4, 3)), line.substr(8), afterNextDraw});
            afterNextDraw = false;
        }
        pendingTarget.clear();
    }
    return examples;
}

std::string resultsFile(const std::filesystem::path& folder, const std::string& name,
                        const std::string& lines) {
    std::ofstream(folder / name) << "开奖时间,期号,中奖号码\n" << lines;
    return (folder / name).string();
}

const std::string exampleHistory = "2025-03-16,25028,3 4 1 6 9 7 3\n2025-03-14,25027,8 2 3 5 6 0 12\n"
                                   "2025-03-11,25026,9 5 4 3 4 8 12\n2020-10-13,20100,5 6 0 0 2 1 7\n"
                                   "2020-10-11,20099,2 3 8 1 1 5 0\n2020-10-09,20098,1 2 9 2 1 6 0\n";

// Recommendation and record replies carry a digest and a nonce that are random: everything
// else is compared, and the revealed nonce must open the digest served before.
void expectSameRecommendation(const std::string& served, const std::string& documented) {
    const auto got = protocol::readRecommendationReply(served);
    const auto want = protocol::readRecommendationReply(documented);
    ASSERT_TRUE(got) << got.problem;
    ASSERT_TRUE(want) << want.problem;
    EXPECT_EQ(protocol::writeRecommendationReply({got.value->game, got.value->library,
                                                  got.value->period, got.value->basedOnPeriod,
                                                  got.value->advice, want.value->commitment}),
              documented);
}

TEST_P(Version2, AnswersEveryDocumentedExample) {
    const auto examples = documentedExamples();
    ASSERT_GE(examples.size(), 10u) << "the examples of " << VELMORA_PROTOCOL_DOC;
    const auto folder = std::filesystem::temp_directory_path() /
                        ("velmora-v2-" + std::to_string(::getpid()) + "-" +
                         std::to_string(static_cast<int>(GetParam())));
    std::filesystem::create_directories(folder);
    testing::ServiceProcess service(
        velmora::testing::withImportedDraws(resultsFile(folder, "history.csv", exampleHistory)));
    bool drawn = false;
    std::string currentDigest;
    for (const Example& example : examples) {
        SCOPED_TRACE(example.target);
        if (example.afterNextDraw && !drawn) {
            const auto imported = service.run(
                {"import-draws",
                 resultsFile(folder, "next.csv", "2025-03-18,25029,0 1 2 3 4 5 14\n")});
            ASSERT_EQ(imported.exitStatus, 0) << imported.err;
            drawn = true;
        }
        const auto reply = example.afterNextDraw
                               ? testing::getOnce(service, example.target,
                                                  [&](const testing::HttpReply& r) {
                                                      return r.body.find("25029") !=
                                                             std::string::npos;
                                                  })
                               : testing::get(service, example.target);
        EXPECT_EQ(reply.status, example.status);
        if (example.target.find("/recommendation") != std::string::npos) {
            expectSameRecommendation(reply.body, example.body);
            if (example.target.find("/current/") != std::string::npos) {
                currentDigest = protocol::readRecommendationReply(reply.body).value->commitment;
            }
        } else if (example.afterNextDraw) {
            const auto record = protocol::readRecordReply(reply.body);
            ASSERT_TRUE(record) << record.problem << "\n" << reply.body;
            ASSERT_EQ(record.value->entries.size(), 1u);
            const auto& entry = record.value->entries.front();
            const auto documented = protocol::readRecordReply(example.body).value->entries.front();
            EXPECT_EQ(entry.text, documented.text);
            EXPECT_EQ(entry.numbers, documented.numbers);
            EXPECT_EQ(entry.drawTime, documented.drawTime);
            const auto nonce = protocol::commitmentNonceFromHex(entry.nonce);
            ASSERT_TRUE(nonce);
            EXPECT_EQ(protocol::gameCommitmentDigest(Game::current, entry.period, 1, entry.text,
                                                     *nonce),
                      currentDigest);
        } else {
            EXPECT_EQ(reply.body, example.body);
        }
    }
    std::filesystem::remove_all(folder);
}

// Requests outside the rules: the documented error, JSON of protocol 2, and nothing stored.
TEST_P(Version2, RequestsOutsideTheRulesGetAJsonErrorAndStoreNothing) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("velmora-v2-bad-" + std::to_string(::getpid()) + "-" +
                         std::to_string(static_cast<int>(GetParam())));
    std::filesystem::create_directories(folder);
    testing::ServiceProcess service(velmora::testing::withImportedDraws(
        resultsFile(folder, "history.csv", "2020-10-13,20100,5 6 0 0 2 1 7\n")));
    struct Case {
        const char* target;
        int status;
        const char* code;
    };
    const Case cases[] = {
        {"/v2/games/other/recommendation?library=1", 404, "unknown_game"},
        {"/v2/games/\xff\xfe/recommendation?library=1", 404, "unknown_game"},
        {"/v2/games/Current/draws?library=1", 404, "unknown_game"},
        {"/v2/games/current/recommendation?library=1", 503, "no_draws"},
        {"/v2/games/original/recommendation", 400, "bad_library"},
        {"/v2/games/original/recommendation?library=0", 400, "bad_library"},
        {"/v2/games/original/recommendation?library=01", 400, "bad_library"},
        {"/v2/games/original/recommendation?library=%31", 400, "bad_library"},
        {"/v2/games/original/recommendation?library=\xc0\xaf", 400, "bad_library"},
        {"/v2/games/original/recommendation?library=99999999999", 400, "bad_library"},
        {"/v2/games/original/recommendation?library=1&library=1", 400, "repeated_parameter"},
        {"/v2/games/original/recommendation?library=1&count=5", 400, "unknown_parameter"},
        {"/v2/games/original/record?library=1&count=1001", 400, "bad_count"},
        {"/v2/games/original/record?library=1&count=-1", 400, "bad_count"},
        {"/v2/games/original/record?count=5&library=1&count=5", 400, "repeated_parameter"},
        {"/v2/?library=1", 400, "unknown_parameter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const auto reply = testing::get(service, c.target);
        EXPECT_EQ(reply.status, c.status);
        const auto error = protocol::readErrorReply(reply.body);
        ASSERT_TRUE(error) << error.problem << "\n" << reply.body;
        EXPECT_EQ(error.value->code, c.code);
        EXPECT_FALSE(error.value->message.empty());
    }
    EXPECT_EQ(testing::storedColumn(service, "SELECT COUNT(*) FROM predictions"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(testing::get(service, "/v2/games/current").status, 404);
    // Replies and errors alike are JSON in UTF-8.
    httplib::Client client("http://" + service.hostPort());
    for (const char* target : {"/v2/", "/v2/games/other/draws?library=1"}) {
        const auto reply = client.Get(target);
        ASSERT_TRUE(reply) << target;
        EXPECT_EQ(reply->get_header_value("Content-Type"), protocol::jsonContentType) << target;
    }
    std::filesystem::remove_all(folder);
}

VELMORA_ON_EACH_ENGINE(Version2);

} // namespace
} // namespace velmora::service
