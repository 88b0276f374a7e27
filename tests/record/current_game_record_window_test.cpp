// 预测战绩 of the current game against a scripted version-2 service: the recommendation the member
// was shown is kept for the current game with its commitment, the draws listed are noted as the
// current game's sightings, and the record's entries are verified against them by the current
// game's commitment formula.
#include "lottery/current_game_replies.h"
#include "lottery/game_choice.h"
#include "lottery/lottery_window_fixture.h"

#include "protocol/game_commitment.h"
#include "protocol/v2_messages.h"
#include "record/record_window.h"

#include <QAction>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using protocol::Game;
using testing::ScriptedReply;

constexpr const char* json = "application/json; charset=utf-8";
constexpr const char* recordPath = "/v2/games/current/record";
// 2025-03-18 20:30 Beijing time, the draw of 25029 in the reference replies, and an hour before.
constexpr std::int64_t drawnAt = 1742301000;
constexpr std::int64_t hourBefore = drawnAt - 3600;

protocol::RecordEntry referenceEntry() {
    return protocol::readRecordReply(testing::currentRecord).value->entries.at(0);
}

QTableWidget* tableOf(const RecordWindow& record) {
    return record.findChild<QTableWidget*>(QStringLiteral("战绩表格"));
}

void answerCurrentGame(testing::ScriptedHttpServer& server) {
    server.answer(testing::updatePath, "暂无新版本");
    server.answer(testing::drawsPath, "25028*3416973*x|25027*8235601*y");
    server.answer("/v2/", ScriptedReply{std::string(testing::currentGames), json});
    server.answer("/v2/games/current/draws", ScriptedReply{std::string(testing::currentDraws), json});
    server.answer("/v2/games/current/recommendation",
                  ScriptedReply{std::string(testing::currentRecommendation), json});
    server.answer(recordPath, ScriptedReply{std::string(testing::currentRecord), json});
}

TEST(CurrentGameRecordWindow, KeepsTheRecommendationShownAndChecksTheRecordAgainstIt) {
    QTemporaryDir config;
    const QString settings = config.filePath(QStringLiteral("velmora.conf"));
    rememberGame(settings, Game::current);
    testing::ScriptedHttpServer server;
    answerCurrentGame(server);
    testing::LotteryWindow main{server.hostPort(), settings};
    main.tick();
    main.pressRecommend();
    ASSERT_EQ(main.dialogs->boxes.size(), 1u);
    ASSERT_EQ(main.dialogs->boxes[0].title, QStringLiteral("荐号成功"));

    RecordWindow& record = *main.window->recordWindow();
    CommitmentStore& store = *record.commitments();
    const auto kept = store.keptFor(Game::current, 1);
    ASSERT_EQ(kept.count("25029"), 1u);
    ASSERT_EQ(kept.at("25029").size(), 1u);
    const auto reply = protocol::readRecommendationReply(testing::currentRecommendation);
    EXPECT_EQ(kept.at("25029")[0].digest, reply.value->commitment);
    // The text the member was shown is the text the service revealed, byte for byte.
    EXPECT_EQ(kept.at("25029")[0].shownText, referenceEntry().text);
    EXPECT_TRUE(store.keptFor(Game::original, 1).empty());
    // The listed draws are the current game's sightings, in the form its record writes them.
    const auto seen = store.seenDraws(Game::current);
    ASSERT_EQ(seen.count("25027"), 1u);
    EXPECT_EQ(seen.at("25027").digits, "82356012");
    EXPECT_EQ(store.seenDraws(Game::original).count("25027"), 0u);

    main.window->menuAction(QStringLiteral("预测战绩"))->trigger();
    ASSERT_EQ(record.game(), Game::current);
    QTableWidget* table = tableOf(record);
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("25029"));
    // Digest and text hold; this client received the commitment long after the 2025 draw.
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("开奖后才收到承诺"));
}

struct CurrentGameVerdicts : testing::ScriptedLotteryTest {
    RecordWindow& record() const { return *main.window->recordWindow(); }
    // Answers the reference entry as the record of `library`.
    void answerRecordOf(int library) {
        protocol::RecordReply reply;
        reply.game = Game::current;
        reply.library = library;
        reply.entries.push_back(referenceEntry());
        server.answer(recordPath, ScriptedReply{protocol::writeRecordReply(reply), json});
    }
};

TEST_F(CurrentGameVerdicts, OnlyTheRevealedTextShownUnderItsCommitmentReadsVerified) {
    const protocol::RecordEntry revealed = referenceEntry();
    const auto nonce = protocol::commitmentNonceFromHex(revealed.nonce);
    ASSERT_TRUE(nonce);
    const auto digestFor = [&](int library, const std::string& text) {
        return protocol::gameCommitmentDigest(Game::current, "25029", library, text, *nonce);
    };
    std::string otherText = revealed.text;
    otherText[0] = '4';
    const struct {
        const char* name;
        int library;
        std::vector<std::pair<std::string, std::string>> kept; // digest, shown text
        QString verdict;
    } cases[] = {
        {"the text shown, its digest", 1, {{digestFor(1, revealed.text), revealed.text}},
         QStringLiteral("已核验")},
        {"another text shown", 2, {{digestFor(2, otherText), otherText}}, QStringLiteral("不一致")},
        {"digest of another text", 3, {{digestFor(3, otherText), revealed.text}},
         QStringLiteral("不一致")},
        {"the original game's formula", 4,
         {{commitmentDigest("25029", 4, revealed.text, *nonce), revealed.text}},
         QStringLiteral("不一致")},
        {"changed after it was shown", 5,
         {{digestFor(5, otherText), otherText}, {digestFor(5, revealed.text), revealed.text}},
         QStringLiteral("承诺被更换")},
    };
    record().setGame(Game::current);
    for (const auto& row : cases) {
        std::int64_t receivedAt = hourBefore;
        for (const auto& [digest, shown] : row.kept) {
            ASSERT_TRUE(record().commitments()->keep(Game::current, "25029", row.library, digest,
                                                     receivedAt++, shown))
                << row.name;
        }
        answerRecordOf(row.library);
        record().showRecord(row.library);
        QTableWidget* table = tableOf(record());
        ASSERT_EQ(table->rowCount(), 1) << row.name;
        EXPECT_EQ(table->item(0, 2)->text(), row.verdict) << row.name;
        // The chance comparison counts the verified draw alone.
        const QString numbers = record().findChild<QLabel*>(QStringLiteral("机会对比标签"))->text();
        EXPECT_EQ(numbers.startsWith(QStringLiteral("精选号：1 期")),
                  row.verdict == QStringLiteral("已核验"))
            << row.name << ": " << numbers.toStdString();
    }
}

} // namespace
} // namespace velmora
