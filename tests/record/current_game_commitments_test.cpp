// The commitment store's games: a file of the layout before games opens with everything in it as
// the original game's; the current game's commitments and sightings are kept apart from the
// original's; its draws are noted in the form its record writes; its entries are verified by its
// own commitment formula.
#include "protocol/commitment.h"
#include "protocol/game_commitment.h"
#include "record/commitment_store.h"
#include "record/first_sightings.h"
#include "record/game_commitments.h"
#include "record/record_verification.h"
#include "support/sqlite_script.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

using protocol::Game;

// Opens a store on a new file named c.db inside the given folder. The caller must keep the folder
// alive while the store is in use, because QTemporaryDir removes its folder when it is destroyed.
std::unique_ptr<CommitmentStore> freshStore(const QTemporaryDir& folder) {
    return CommitmentStore::open(folder.filePath(QStringLiteral("c.db")).toStdString());
}

TEST(CommitmentStoreGames, AFileOfTheLayoutBeforeGamesOpensAsTheOriginalGames) {
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("c.db")).toStdString();
    {
        // The layout of version 1, written as that version wrote it, with a row in each table.
        ASSERT_TRUE(testing::runSqlOnFile(
            path, "CREATE TABLE commitments (period TEXT NOT NULL, library INTEGER "
                  "NOT NULL, digest TEXT NOT NULL, received_at INTEGER NOT NULL, "
                  "PRIMARY KEY (period, library, digest));"
                  "ALTER TABLE commitments ADD COLUMN shown_text BLOB;"
                  "CREATE TABLE refused_replies (library INTEGER NOT NULL,"
                  "  commitments INTEGER NOT NULL, received_at INTEGER NOT NULL);"
                  "CREATE TABLE seen_draws (period TEXT PRIMARY KEY,"
                  "  digits TEXT NOT NULL, first_seen_at INTEGER NOT NULL)"
                  "  WITHOUT ROWID;"
                  "INSERT INTO commitments VALUES ('20101', 4, 'bb', 2000, 'later');"
                  "INSERT INTO commitments VALUES ('20101', 4, 'aa', 1000, 'first');"
                  "INSERT INTO refused_replies VALUES (4, 10, 1500);"
                  "INSERT INTO seen_draws VALUES ('20101', '1234567', 3000);"
                  "PRAGMA user_version = 1;"));
    }
    // Opening the version-1 file must carry every row over to the original game. The table layout
    // is the one written above, including shown_text added as a later column.
    auto store = CommitmentStore::open(path);
    ASSERT_TRUE(store);
    // keptFor groups the kept commitments by period. The rows went in as 'bb' at 2000 and then
    // 'aa' at 1000. They come back sorted by receive time: 'aa' (1000) first and 'bb' (2000)
    // second.
    const auto kept = store->keptFor(Game::original, 4);
    ASSERT_EQ(kept.at("20101").size(), 2u);
    EXPECT_EQ(kept.at("20101")[0].digest, "aa"); // still in the order received
    EXPECT_EQ(kept.at("20101")[0].shownText, "first");
    EXPECT_EQ(kept.at("20101")[1].receivedAtUtc, 2000);
    // The refused_replies row (library 4, 10 commitments) is read back as a count of 10 for
    // library 4 in the original game.
    EXPECT_EQ(store->refusedFor(Game::original, 4), 10);
    EXPECT_EQ(store->seenDraws(Game::original).at("20101").firstSeenAtUtc, 3000);
    // None of the migrated rows may appear under the current game. Its commitments, refusals and
    // sightings all start empty.
    EXPECT_TRUE(store->keptFor(Game::current, 4).empty());
    EXPECT_EQ(store->refusedFor(Game::current, 4), 0);
    EXPECT_TRUE(store->seenDraws(Game::current).empty());
    // The forms without a game are the original game's, as before.
    EXPECT_EQ(store->keptFor(4).at("20101").size(), 2u);
    EXPECT_EQ(store->refusedFor(4), 10);
    EXPECT_EQ(store->seenDraws().count("20101"), 1u);
    // Closing the store first means the second open reads the file in the layout the first open
    // left behind.
    store.reset();
    EXPECT_TRUE(CommitmentStore::open(path)); // migrated once, opened again as it is
}

// The two games share period, library and digest here, and differ only in receive time and shown
// text. Each game must keep its own row.
TEST(CommitmentStoreGames, TheGamesKeepTheSameKeysApart) {
    QTemporaryDir folder;
    auto store = freshStore(folder);
    ASSERT_TRUE(store);
    const std::string digest(64, 'a');
    // The same (period, library, digest) goes into both games. Each call must succeed, because the
    // game is part of the key.
    ASSERT_TRUE(store->keep(Game::original, "25029", 1, digest, 1000, std::string("o")));
    ASSERT_TRUE(store->keep(Game::current, "25029", 1, digest, 2000, std::string("c")));
    // The first commitment for (game, period, library) counts; a later different one follows it.
    ASSERT_TRUE(store->keep(Game::current, "25029", 1, digest, 3000, std::string("again")));
    ASSERT_TRUE(store->keep(Game::current, "25029", 1, std::string(64, 'b'), 4000,
                            std::string("other")));
    // Records a refused reply of three commitments for library 1 under the current game only. The
    // original game's count for library 1 stays 0.
    ASSERT_TRUE(store->keepRefused(Game::current, 1, 3, 1000));
    // The current game's draw is noted as eight characters. The six front numbers 0,1,2,3,4,5 are
    // followed by the last number 14 written whole. The original game's draw below uses seven
    // single digits.
    ASSERT_TRUE(store->noteDrawn(Game::current, {{"25029", "01234514"}}, 5000));
    ASSERT_TRUE(store->noteDrawn(Game::original, {{"25029", "0123456"}}, 6000));

    // at() would throw if the current game had no entry for 25029, so this also checks that the
    // period was kept.
    const auto current = store->keptFor(Game::current, 1).at("25029");
    ASSERT_EQ(current.size(), 2u);
    EXPECT_EQ(current[0].receivedAtUtc, 2000);
    EXPECT_EQ(current[0].shownText, "c");
    EXPECT_EQ(current[1].digest, std::string(64, 'b'));
    // The original game still holds only its single 'o' commitment. The current game's second
    // digest did not leak into it.
    ASSERT_EQ(store->keptFor(Game::original, 1).at("25029").size(), 1u);
    EXPECT_EQ(store->refusedFor(Game::current, 1), 3);
    EXPECT_EQ(store->refusedFor(Game::original, 1), 0);
    EXPECT_EQ(store->seenDraws(Game::current).at("25029").digits, "01234514");
    EXPECT_EQ(store->seenDraws(Game::original).at("25029").digits, "0123456");
}

// wholeDraws turns a comma-listed current-game draw into the run-together form the record writes,
// or drops it. For example, "3,4,1,6,9,7,12" becomes "34169712".
TEST(CommitmentStoreGames, TheCurrentGamesListedDrawsAreKeptRunTogether) {
    const struct {
        const char* name;
        std::string period;
        std::string listed;
        std::optional<std::string> kept;
    } cases[] = {
        {"two-digit last", "25028", "3,4,1,6,9,7,12", "34169712"},
        {"one-digit last", "25027", "8,2,3,5,6,0,3", "8235603"},
        {"last out of range", "25026", "8,2,3,5,6,0,15", std::nullopt},
        {"front out of range", "25026", "10,2,3,5,6,0,1", std::nullopt},
        {"six numbers", "25026", "8,2,3,5,6,0", std::nullopt},
        {"eight numbers", "25026", "8,2,3,5,6,0,1,1", std::nullopt},
        {"leading zero", "25026", "8,2,3,5,6,0,01", std::nullopt},
        {"original form", "25026", "8235601", std::nullopt},
        {"empty number", "25026", "8,,3,5,6,0,1", std::nullopt},
        {"period out of form", "2502", "8,2,3,5,6,0,1", std::nullopt},
    };
    // Each case is checked on its own, so one bad row cannot hide another.
    for (const auto& row : cases) {
        // Periods and listed draws are passed as parallel lists. The result pairs each accepted
        // period with its digits. The accepted draws need exactly seven numbers, front numbers
        // from 0 to 9, a last number where 12 is taken and 15 refused, no empty number, no leading
        // zero and a five-character period.
        const auto draws = wholeDraws(Game::current, {row.period}, {row.listed});
        if (row.kept) {
            ASSERT_EQ(draws.size(), 1u) << row.name;
            EXPECT_EQ(draws[0].first, row.period) << row.name;
            EXPECT_EQ(draws[0].second, *row.kept) << row.name;
        } else {
            // A rejected listing is dropped entirely rather than kept in part.
            EXPECT_TRUE(draws.empty()) << row.name;
        }
    }
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("c.db")).toStdString();
    // noteFirstSightingsIn opens the file at the path itself and writes both listed draws under
    // the current game, stamped 1000.
    ASSERT_TRUE(noteFirstSightingsIn(path, Game::current, {"25028", "25027"},
                                     {"3,4,1,6,9,7,12", "8,2,3,5,6,0,3"}, 1000));
    // Reopening the same file shows what noteFirstSightingsIn actually stored.
    const auto store = CommitmentStore::open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->seenDraws(Game::current).size(), 2u);
    // Sightings written for the current game must never appear as the original game's.
    EXPECT_TRUE(store->seenDraws(Game::original).empty());
}

// Replies that carry no current-game recommendation must leave both games' stores empty. Such
// replies include an original-protocol reply with its own commitment record, an error object, and
// HTML.
TEST(CommitmentStoreGames, AReplyThatIsNoRecommendationOfTheGameKeepsNothing) {
    QTemporaryDir folder;
    auto store = freshStore(folder);
    ASSERT_TRUE(store);
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"original protocol reply", "1*2*3*4*5|" + commitmentRecordText({std::string(64, 'a'),
                                                                         "25029"})},
        {"error reply", R"({"protocol":2,"error":{"code":"busy","message":"x"}})"},
        {"not json", "<html>404</html>"},
    };
    for (const auto& row : cases) {
        // keepGameCommitment returns true for each of these bodies even though it keeps nothing.
        // True therefore reports that the store did not fail, not that a commitment was kept.
        EXPECT_TRUE(keepGameCommitment(*store, row.body, Game::current, 1, 1000)) << row.name;
        // No body yields a countable current-game commitment, which matches nothing being kept.
        EXPECT_EQ(gameCommitmentCount(row.body, Game::current), 0) << row.name;
    }
    EXPECT_TRUE(store->keptFor(Game::current, 1).empty());
    EXPECT_TRUE(store->keptFor(Game::original, 1).empty());
}

// A current-game entry: the revealed text equals the shown text and the current game's digest
// holds, else it is no verified prediction.
TEST(CurrentGameVerification, TheCurrentGamesFormulaAndTheShownTextAreChecked) {
    const std::string text = "1*2 3*4 5*6 7*8 9 0|1*0|2*0|3*0|4*0|5*0|12*0|1,2,3,4,5,6,12";
    // Every nonce byte is 7, so the digests below depend only on the game, period, library and
    // text.
    Nonce nonce{};
    nonce.fill(7);
    RecordEntry entry;
    entry.period = "25029";
    entry.drawTime = "2025-03-18T20:30:00+08:00";
    entry.drawTimeUtc = 1742301000;
    entry.text = text;
    entry.nonce = nonce;
    entry.digits = "01234514";
    // The commitment counts as received one hour before the draw, which is early enough to be
    // verified.
    const std::int64_t before = entry.drawTimeUtc - 3600;
    // The current game's formula over period 25029, library 1, the text and the nonce. Every
    // "mismatch" row differs from this in exactly one input.
    const std::string honest = protocol::gameCommitmentDigest(Game::current, "25029", 1, text, nonce);
    const struct {
        const char* name;
        std::string digest;
        std::optional<std::string> shown;
        std::int64_t receivedAt;
        Verdict verdict;
    } cases[] = {
        {"honest", honest, text, before, Verdict::verified},
        {"shown text differs", honest, text + " ", before, Verdict::mismatch},
        {"original game's formula", commitmentDigest("25029", 1, text, nonce), text, before,
         Verdict::mismatch},
        {"digest of another library",
         protocol::gameCommitmentDigest(Game::current, "25029", 2, text, nonce), text, before,
         Verdict::mismatch},
        {"received after the draw", honest, text, entry.drawTimeUtc, Verdict::seenAfterDraw},
        {"kept without shown text", honest, std::nullopt, before, Verdict::noShownText},
    };
    for (const auto& row : cases) {
        // Each row keeps a single commitment, so "replaced" cannot arise within this loop.
        const std::vector<KeptCommitment> kept = {{row.digest, row.receivedAt, row.shown}};
        // The record arrives 60 seconds after the draw time, so a future draw time plays no part.
        // No sighting is given, so only the digest, the shown text and the receive time decide. A
        // receive time equal to the draw time already counts as after the draw.
        EXPECT_EQ(verifyEntry(entry, 1, kept, std::nullopt, entry.drawTimeUtc + 60, Game::current),
                  row.verdict)
            << row.name;
    }
    // The sighting rules as for the original game: digits seen otherwise, or seen before the
    // record's draw time.
    const std::vector<KeptCommitment> kept = {{honest, before, text}};
    const auto withSeen = [&](const std::string& digits, std::int64_t seenAt) {
        return verifyEntry(entry, 1, kept, SeenDraw{digits, seenAt}, entry.drawTimeUtc + 60,
                           Game::current);
    };
    // The digits were seen 30 seconds after the draw time and match the record, so the entry stays
    // verified.
    EXPECT_EQ(withSeen("01234514", entry.drawTimeUtc + 30), Verdict::verified);
    // Digits seen that differ in the last number from the record's "01234514" make the entry a
    // mismatch.
    EXPECT_EQ(withSeen("01234513", entry.drawTimeUtc + 30), Verdict::mismatch);
    // A sighting 30 seconds before the record's draw time means the record's draw time is later
    // than the client saw the draw happen, so the entry is a mismatch.
    EXPECT_EQ(withSeen("01234514", entry.drawTimeUtc - 30), Verdict::mismatch);
    // A later different commitment for the period: 承诺被更换.
    const std::vector<KeptCommitment> replaced = {{honest, before, text},
                                                  {std::string(64, 'b'), before + 1, text}};
    // The first commitment is honest and matches, yet a second, different digest for the period
    // one second later is enough for "replaced".
    EXPECT_EQ(verifyEntry(entry, 1, replaced, std::nullopt, entry.drawTimeUtc + 60, Game::current),
              Verdict::replaced);
}

} // namespace
} // namespace velmora
