// Commitments, the record reply, verification and scoring, without a window.
#include "protocol/commitment.h"
#include "protocol/recommendation_reply.h"
#include "protocol/record_reply.h"
#include "protocol/record_score.h"
#include "record/commitment_store.h"
#include "record/record_verification.h"
#include "record/record_view.h"
#include "support/sqlite_script.h"

#include <sys/stat.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <functional>

namespace velmora {
namespace {

// The text committed to in most tests below. Its exact bytes also serve as the shown text, so any
// change to it changes every digest.
const std::string sampleText = "1*2 3*4 5*6 7*8 9 0|1234567&7654321";
// A nonce whose byte i holds the value i. The test fixes it so that the digest can be checked
// against a value computed outside this code.
Nonce countingNonce() {
    Nonce nonce{};
    for (std::size_t i = 0; i < nonce.size(); ++i) {
        nonce[i] = static_cast<std::uint8_t>(i);
    }
    return nonce;
}

// Pins the whole message layout: period, newline, library, newline, text, then the raw nonce
// bytes. A change to any separator or to the order shows here.
TEST(Commitment, DigestIsSha256OfTheDocumentedLayout) {
    // sha256(b"20101\n3\n" + text + bytes(range(16))), computed apart from this code.
    EXPECT_EQ(commitmentDigest("20101", 3, sampleText, countingNonce()),
              "70ecce535f6dff106852f8d6272d36d404af00c21d5acf375dd11dc176757d58");
}

// Changing each input alone must change the digest, so none of the four inputs can drop out of the
// message.
TEST(Commitment, EveryPartOfTheMessageChangesTheDigest) {
    const std::string digest = commitmentDigest("20101", 3, sampleText, countingNonce());
    Nonce otherNonce = countingNonce();
    // Flipping the lowest bit of the last byte is the smallest possible change to the nonce.
    otherNonce[15] ^= 1;
    EXPECT_NE(commitmentDigest("20102", 3, sampleText, countingNonce()), digest);
    EXPECT_NE(commitmentDigest("20101", 4, sampleText, countingNonce()), digest);
    EXPECT_NE(commitmentDigest("20101", 3, sampleText + " ", countingNonce()), digest);
    EXPECT_NE(commitmentDigest("20101", 3, sampleText, otherNonce), digest);
}

struct CommitmentRecordCase {
    const char* name;
    std::string record;
    bool valid;
};

class CommitmentRecordParse : public ::testing::TestWithParam<CommitmentRecordCase> {};

// parseCommitmentRecord accepts only "c=" followed by 64 lowercase hex characters, a comma and a
// five-character period. The cases reject uppercase hex, 63 characters, a missing or six-character
// period, another prefix and an empty string.
TEST_P(CommitmentRecordParse, AcceptsOnlyDigestCommaPeriod) {
    const auto parsed = parseCommitmentRecord(GetParam().record);
    EXPECT_EQ(parsed.has_value(), GetParam().valid);
}

// A digest of the right shape: 64 lowercase hex characters.
const std::string hex64(64, 'a');
INSTANTIATE_TEST_SUITE_P(
    Records, CommitmentRecordParse,
    ::testing::Values(CommitmentRecordCase{"wellFormed", "c=" + hex64 + ",20101", true},
                      CommitmentRecordCase{"upperCaseHex", "c=" + std::string(64, 'A') + ",20101",
                                           false},
                      CommitmentRecordCase{"shortDigest", "c=" + hex64.substr(1) + ",20101", false},
                      CommitmentRecordCase{"noPeriod", "c=" + hex64, false},
                      CommitmentRecordCase{"longPeriod", "c=" + hex64 + ",201011", false},
                      CommitmentRecordCase{"otherPrefix", "d=" + hex64 + ",20101", false},
                      CommitmentRecordCase{"empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The commitment record contains none of '*', '&' or '|'. It can therefore sit as its own
// '|'-separated field without being read as a position or as the combined line.
TEST(Commitment, RecordTextIsPassedByTheRecommendationReader) {
    const std::string record = commitmentRecordText({hex64, "20101"});
    EXPECT_EQ(record.find('*'), std::string::npos);
    EXPECT_EQ(record.find('&'), std::string::npos);
    EXPECT_EQ(record.find('|'), std::string::npos);
    std::string seven;
    for (int n = 1; n <= 7; ++n) {
        // Seven position fields, each a selected number followed by its levels.
        seven += std::to_string(n) + "*1 2*3 4*5 6*7 8 9|";
    }
    const std::string plain = seven + "1234567&2345678";
    // The record is placed after the combined line, before the positions, and between the
    // positions and the combined line. In every placement the reply must parse exactly as the
    // plain one does.
    for (const std::string& withCommitment :
         {plain + "|" + record, record + "|" + plain, seven + record + "|1234567&2345678"}) {
        const RecommendationReply expected = parseRecommendationReply(plain);
        const RecommendationReply actual = parseRecommendationReply(withCommitment);
        EXPECT_EQ(actual.positions, expected.positions) << withCommitment;
        EXPECT_EQ(actual.selectedLine, expected.selectedLine);
        EXPECT_EQ(actual.combined.first, expected.combined.first);
        EXPECT_EQ(actual.combined.second, expected.combined.second);
    }
}

struct IsoTimeCase {
    const char* name;
    std::string text;
    std::optional<std::int64_t> utc;
};

class IsoTime : public ::testing::TestWithParam<IsoTimeCase> {};

// parseIsoTime needs a 'T' separator and a zone, either Z or ±hh:mm, and returns UTC seconds. For
// example, 20:30+08:00 and 07:30-05:00 are both 12:30 UTC, so both give 1602592200.
TEST_P(IsoTime, ReadsDateTimeAndOffset) {
    EXPECT_EQ(parseIsoTime(GetParam().text), GetParam().utc);
}

INSTANTIATE_TEST_SUITE_P(
    Times, IsoTime,
    ::testing::Values(IsoTimeCase{"epoch", "1970-01-01T00:00:00Z", 0},
                      IsoTimeCase{"beijingEvening", "2020-10-13T20:30:00+08:00", 1602592200},
                      IsoTimeCase{"negativeOffset", "2020-10-13T07:30:00-05:00", 1602592200},
                      IsoTimeCase{"leapDay", "2024-02-29T12:00:00Z", 1709208000},
                      IsoTimeCase{"noZone", "2020-10-13T20:30:00", std::nullopt},
                      IsoTimeCase{"badMonth", "2020-13-13T20:30:00Z", std::nullopt},
                      IsoTimeCase{"spaceSeparator", "2020-10-13 20:30:00Z", std::nullopt},
                      IsoTimeCase{"letters", "2020-1a-13T20:30:00Z", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Builds one record entry as period*draw time*base64 text*nonce hex*digits. The text is
// base64-encoded so that its own '*' and '|' cannot split the entry.
std::string entryRecord(const std::string& period, const std::string& text,
                        const std::string& nonceHex, const std::string& digits) {
    return period + "*2020-10-13T20:30:00+08:00*" + base64Encode(text) + "*" + nonceHex + "*" +
           digits;
}

// The hex form of countingNonce, so a parsed entry's nonce can be compared with it.
const std::string countingNonceHex = "000102030405060708090a0b0c0d0e0f";

// The head is followed by entries separated by '|'. The entry with the four-character period
// "2009" and the entry with the one-byte nonce "00" are skipped and counted in skipped = 2. The
// reply as a whole is still read.
TEST(RecordReply, ReadsEntriesAndSkipsMalformedOnes) {
    const std::string reply = "zj*3*3|" +
                              entryRecord("20100", sampleText, countingNonceHex, "1234567") + "|" +
                              entryRecord("2009", sampleText, countingNonceHex, "1234567") + "|" +
                              entryRecord("20098", sampleText, "00", "1234567");
    const auto record = parseRecordReply(reply);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->library, 3);
    ASSERT_EQ(record->entries.size(), 1u);
    EXPECT_EQ(record->skipped, 2);
    const RecordEntry& entry = record->entries[0];
    EXPECT_EQ(entry.period, "20100");
    EXPECT_EQ(entry.text, sampleText);
    EXPECT_EQ(entry.nonce, countingNonce());
    EXPECT_EQ(entry.drawTimeUtc, 1602592200);
    EXPECT_EQ(entry.digits, "1234567");
}

// Without a "zj" head there is no record at all. A head with no entries, "zj*1*0", is an empty
// record, not a failure.
TEST(RecordReply, WithoutHeadRecordIsNoRecord) {
    for (const std::string reply : {"", "号库参数不正确", "20100*1234567*note", "zj"}) {
        EXPECT_FALSE(parseRecordReply(reply)) << reply;
    }
    const auto empty = parseRecordReply("zj*1*0");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->entries.empty());
}

// A record entry drawn on 2020-10-13 at 20:30 Beijing time, the commitment a client would have
// kept for it an hour before with the text it was shown, and the client's own facts.
constexpr std::int64_t drawnAt = 1602592200;
constexpr std::int64_t hour = 3600;
// The commitment made for library 2, the library every VerifyEntry case asks about.
const std::string honestDigest = commitmentDigest("20100", 2, sampleText, countingNonce());
const std::string otherText = "0*0 0*0 0*0 0*0 0 0";
// A valid commitment to a different text under the same period, library and nonce. It serves as
// the replacing or first-different commitment in the cases.
const std::string otherDigest = commitmentDigest("20100", 2, otherText, countingNonce());

// Fields in order: period, draw time text, draw time in UTC, text, nonce and digits. Verification
// here uses the UTC draw time.
RecordEntry drawnEntry() {
    return {"20100", "", drawnAt, sampleText, countingNonce(), "1234567"};
}

struct VerifyCase {
    const char* name;
    // Each case changes the honest entry in place, so a case states only what differs from it.
    std::function<void(RecordEntry&)> entry; // what the record says, changed from the honest one
    std::vector<KeptCommitment> kept;
    std::optional<SeenDraw> seen;
    std::int64_t arrivedAt;
    Verdict verdict;
};

// Lets gtest print a failing case by its name rather than by its bytes.
void PrintTo(const VerifyCase& row, std::ostream* out) {
    *out << row.name;
}

class VerifyEntry : public ::testing::TestWithParam<VerifyCase> {};

// The entry is checked as library 2 against the commitments kept, the client's own sighting, and
// the time the record arrived.
TEST_P(VerifyEntry, BelievesOnlyWhatTheClientReceivedAndSaw) {
    RecordEntry entry = drawnEntry();
    GetParam().entry(entry);
    EXPECT_EQ(verifyEntry(entry, 2, GetParam().kept, GetParam().seen, GetParam().arrivedAt),
              GetParam().verdict);
}

void honest(RecordEntry&) {}
// Received an hour before the draw, with the revealed text as the shown text.
const KeptCommitment shownBefore{honestDigest, drawnAt - hour, sampleText};
// The client saw the same digits drawn an hour after the draw time.
const SeenDraw seenAfter{"1234567", drawnAt + hour};
const std::int64_t nextDay = drawnAt + 24 * hour;

// Worked rules from the cases. Receiving at drawnAt itself already counts as after the draw. A
// draw time shifted by an hour, or one later than the record's arrival, is a mismatch. With two
// different commitments, the result is "replaced" whichever of the two matches.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerifyEntry,
    ::testing::Values(
        VerifyCase{"receivedBeforeTheDrawWithTheTextShown", honest, {shownBefore}, seenAfter,
                   nextDay, Verdict::verified},
        VerifyCase{"notSeenDrawnByTheClient", honest, {shownBefore}, std::nullopt, nextDay,
                   Verdict::verified},
        VerifyCase{"textChanged", [](RecordEntry& e) { e.text[0] = '9'; }, {shownBefore},
                   seenAfter, nextDay, Verdict::mismatch},
        VerifyCase{"nonceChanged", [](RecordEntry& e) { e.nonce[0] ^= 0x80; }, {shownBefore},
                   seenAfter, nextDay, Verdict::mismatch},
        // The digest holds, but the member was shown another text than the one revealed.
        VerifyCase{"digestOfATextNotShown", honest, {{honestDigest, drawnAt - hour, otherText}},
                   seenAfter, nextDay, Verdict::mismatch},
        VerifyCase{"shownTextDiffersByOneTrailingByte", honest,
                   {{honestDigest, drawnAt - hour, sampleText + " "}}, seenAfter, nextDay,
                   Verdict::mismatch},
        VerifyCase{"receivedAtTheDrawTime", honest, {{honestDigest, drawnAt, sampleText}},
                   std::nullopt, nextDay, Verdict::seenAfterDraw},
        VerifyCase{"receivedAfterTheClientSawItDrawn", honest,
                   {{honestDigest, drawnAt + 2 * hour, sampleText}}, seenAfter, nextDay,
                   Verdict::seenAfterDraw},
        VerifyCase{"drawTimeNotAtHalfPastEightBeijing",
                   [](RecordEntry& e) { e.drawTimeUtc += hour; }, {shownBefore}, std::nullopt,
                   nextDay, Verdict::mismatch},
        VerifyCase{"drawTimeInTheFutureWhenTheRecordArrived", honest, {shownBefore},
                   std::nullopt, drawnAt - 60, Verdict::mismatch},
        // The service says it was drawn a day later than the client saw it drawn, so a
        // commitment sent after the client saw the draw would look early.
        VerifyCase{"drawTimeAfterTheClientFirstSawItDrawn",
                   [](RecordEntry& e) { e.drawTimeUtc += 24 * hour; },
                   {{honestDigest, drawnAt + 2 * hour, sampleText}}, seenAfter,
                   drawnAt + 48 * hour, Verdict::mismatch},
        VerifyCase{"drawnDigitsDifferFromTheClientsList",
                   [](RecordEntry& e) { e.digits = "7654321"; }, {shownBefore}, seenAfter,
                   nextDay, Verdict::mismatch},
        VerifyCase{"laterDifferentCommitment", honest,
                   {shownBefore, {otherDigest, drawnAt - 60, otherText}}, seenAfter, nextDay,
                   Verdict::replaced},
        VerifyCase{"laterMatchAfterADifferentFirst", honest,
                   {{otherDigest, drawnAt - 2 * hour, otherText}, shownBefore}, seenAfter,
                   nextDay, Verdict::replaced},
        VerifyCase{"keptBeforeShownTextsWereKept", honest,
                   {{honestDigest, drawnAt - hour, std::nullopt}}, seenAfter, nextDay,
                   Verdict::noShownText},
        VerifyCase{"noCommitmentKept", honest, {}, seenAfter, nextDay, Verdict::noCommitment}),
    [](const auto& info) { return std::string(info.param.name); });

// Each of the seven fields selects 1, with levels {2,3}, {4,5}, {6,7} and {8,9,0}. Against the
// draw 1234567, only position 1 hits its selected number. Levels one to three each hit twice (for
// example 2 and 3 at positions 2 and 3), and level four hits none. The level sizes across seven
// positions give 14, 14, 14 and 21.
TEST(RecordScore, CountsSelectedAndLevelHitsPerPosition) {
    // Position 1 selects 1 (drawn 1: hit), its levels hold 2 3 | 4 5 | 6 7 | 8 9 0.
    std::string text;
    for (int n = 0; n < 7; ++n) {
        text += "1*2 3*4 5*6 7*8 9 0|";
    }
    const ScoredPrediction scored = scorePrediction(text + "1111111&2222222", "1234567");
    EXPECT_EQ(scored.selected, "1111111");
    EXPECT_EQ(scored.selectedHits, 1);
    EXPECT_TRUE(scored.hits[0]);
    EXPECT_FALSE(scored.hits[1]);
    EXPECT_EQ(scored.levelHits, (std::array<int, 4>{2, 2, 2, 0}));
    EXPECT_EQ(scored.levelDigits, (std::array<int, 4>{14, 14, 14, 21}));
}

// Every position selects 0 and every draw is 0000000. That gives 7 hits per draw, 700 in all,
// against an expected 100 × 7 × 0.1 = 70.
TEST(RecordScore, ChanceIsSevenTenthsPerDrawWithA95PercentBand) {
    std::string text;
    for (int n = 0; n < 7; ++n) {
        text += "0*1 2*3 4*5 6*7 8 9|";
    }
    std::vector<std::optional<ScoredPrediction>> scored(100, scorePrediction(text, "0000000"));
    const ChanceComparison comparison = compareWithChance(scored);
    EXPECT_EQ(comparison.draws, 100);
    EXPECT_EQ(comparison.selectedHits, 700);
    EXPECT_DOUBLE_EQ(comparison.expectedHits, 70.0);
    // The exact binomial (700, 0.1): P(X < 55) <= 2.5% < P(X <= 55), P(X <= 86) >= 97.5%.
    EXPECT_EQ(comparison.bandLow, 55);
    EXPECT_EQ(comparison.bandHigh, 86);
    ASSERT_EQ(comparison.rangeAfterDraw.size(), 100u);
    // After three draws there have been 21 trials, and the 95% band's high end for binomial(21,
    // 0.1) is 5.
    EXPECT_EQ(comparison.rangeAfterDraw[2].high, 5); // three draws: 21 trials
    // Level one holds the two numbers 1 and 2, giving a chance of 2/10. Level four holds 7, 8 and
    // 9, giving 3/10. Zero is never in level one, so its rate is 0.
    EXPECT_DOUBLE_EQ(comparison.levelChance(0), 0.2);
    EXPECT_DOUBLE_EQ(comparison.levelChance(3), 0.3);
    EXPECT_DOUBLE_EQ(comparison.levelRate(0), 0.0);
}

// An unrevealed draw is given as nullopt.
TEST(RecordScore, AnUnrevealedDrawIsSevenMissesAndLeavesTheLevelsAlone) {
    std::string text;
    for (int n = 0; n < 7; ++n) {
        text += "0*1 2*3 4*5 6*7 8 9|";
    }
    const ChanceComparison comparison =
        compareWithChance({scorePrediction(text, "0000000"), std::nullopt});
    EXPECT_EQ(comparison.draws, 2);
    EXPECT_EQ(comparison.unrevealed, 1);
    EXPECT_EQ(comparison.selectedHits, 7);
    EXPECT_DOUBLE_EQ(comparison.hitsPerDraw(), 3.5);
    EXPECT_DOUBLE_EQ(comparison.expectedHits, 1.4);
    EXPECT_EQ(comparison.levelDraws, 1);
    EXPECT_DOUBLE_EQ(comparison.levelChance(0), 0.2);
}

// A record of library 1 as a dishonest service could send it, and what the client knows.
struct RecordViewFixture : ::testing::Test {
    static constexpr std::int64_t day = 24 * hour;
    std::string text = [] {
        std::string seven;
        for (int n = 0; n < 7; ++n) {
            seven += "1*2 3*4 5*6 7*8 9 0|";
        }
        return seven + "1111111&2222222";
    }();
    PredictionRecord record;
    ClientFacts facts;

    // The record covers 20100 to 20102 for library 1. The client kept commitments three days
    // before the draw for 20102, 20100, 20099 and 20104. It saw 20100 drawn as 2222222 while the
    // record says 1222222. It also saw 20099, which the record leaves out.
    RecordViewFixture() {
        record.library = 1;
        record.entries = {{"20102", "", drawnAt + 2 * day, text, countingNonce(), "1111111"},
                          {"20101", "", drawnAt + day, text, countingNonce(), "2222222"},
                          {"20100", "", drawnAt, text, countingNonce(), "1222222"}};
        facts.askedLibrary = 1;
        facts.arrivedAtUtc = drawnAt + 10 * day;
        for (const char* period : {"20102", "20100", "20099", "20104"}) {
            facts.kept[period] = {
                {commitmentDigest(period, 1, text, countingNonce()), drawnAt - 3 * day, text}};
        }
        // The client's own lists: 20100 came with other digits than the record says.
        facts.seen = {{"20101", {"2222222", drawnAt + day + hour}},
                      {"20100", {"2222222", drawnAt + hour}},
                      {"20099", {"3333333", drawnAt - day + hour}}};
        facts.refusedCommitments = 10;
    }
};

// The view yields four rows. 20102 is verified on the record's own digits, since it was never
// seen. 20101 has no commitment. 20100 is a mismatch scored on the client's digits. 20099 was
// committed and seen but left out of the record, so it is unrevealed. Only the verified and
// unrevealed rows are compared, oldest first: 20099 gives 0 hits and 20102 gives 7, so the
// cumulative hits are {0, 7}.
TEST_F(RecordViewFixture, ListsLeftOutPeriodsAndComparesOnlyVerifiedAndUnrevealed) {
    const RecordView view = buildRecordView(record, facts);
    ASSERT_FALSE(view.otherLibrary);
    ASSERT_EQ(view.rows.size(), 4u);
    EXPECT_EQ(view.rows[0].period, "20102");
    EXPECT_EQ(view.rows[0].verdict, Verdict::verified);
    EXPECT_TRUE(view.rows[0].digitsFromRecord);
    EXPECT_EQ(view.rows[1].verdict, Verdict::noCommitment);
    EXPECT_EQ(view.rows[2].verdict, Verdict::mismatch); // digits differ from the client's
    // Scored against the client's digits: the record's would give one hit.
    EXPECT_EQ(view.rows[2].drawn, "2222222");
    EXPECT_FALSE(view.rows[2].digitsFromRecord);
    EXPECT_EQ(view.rows[2].scored.selectedHits, 0);
    // Committed, seen drawn, left out; 20104 is neither seen drawn nor inside the span.
    EXPECT_EQ(view.rows[3].period, "20099");
    EXPECT_EQ(view.rows[3].verdict, Verdict::unrevealed);
    EXPECT_EQ(view.rows[3].entry, nullptr);
    EXPECT_EQ(view.verdictCounts[static_cast<std::size_t>(Verdict::unrevealed)], 1);
    EXPECT_EQ(view.refusedCommitments, 10);
    EXPECT_EQ(view.comparison.draws, 2);
    EXPECT_EQ(view.comparison.unrevealed, 1);
    EXPECT_EQ(view.comparison.selectedHits, 7);
    EXPECT_EQ(view.cumulativeHits, (std::vector<int>{0, 7}));
}

// 20101 now has a commitment but is missing from the record, and nothing was seen. It lies between
// 20100 and 20102, so it is still listed as unrevealed.
TEST_F(RecordViewFixture, AnUnrevealedPeriodInsideTheSpanNeedsNoSighting) {
    facts.kept["20101"] = facts.kept["20100"];
    record.entries.erase(record.entries.begin() + 1);
    facts.seen.clear();
    const RecordView view = buildRecordView(record, facts);
    ASSERT_EQ(view.rows.size(), 3u);
    EXPECT_EQ(view.rows[1].period, "20101");
    EXPECT_EQ(view.rows[1].verdict, Verdict::unrevealed);
}

// The record says library 1 while library 2 was asked for. The whole record is refused, with no
// rows and no comparison.
TEST_F(RecordViewFixture, ARecordOfAnotherLibraryIsRefusedWhole) {
    facts.askedLibrary = 2;
    const RecordView view = buildRecordView(record, facts);
    EXPECT_TRUE(view.otherLibrary);
    EXPECT_TRUE(view.rows.empty());
    EXPECT_EQ(view.comparison.draws, 0);
}

// The velmora folder does not exist beforehand, so opening the store must create it. The test
// expects the file to be readable and writable by its owner only, and the folder to have no group
// or other permission bits.
TEST(CommitmentStore, OwnerOnlyFileKeepsTheFirstReceiveTime) {
    QTemporaryDir folder;
    const std::string path =
        folder.filePath(QStringLiteral("velmora/commitments.db")).toStdString();
    auto store = CommitmentStore::open(path);
    ASSERT_TRUE(store);
    const std::string record = commitmentRecordText({hex64, "20101"});
    ASSERT_TRUE(keepCommitments(*store, "1*2*3*4*5|" + record, 4, 1000));
    // The same commitment received again at 2000 must leave the first receive time, 1000, in
    // place.
    ASSERT_TRUE(keepCommitments(*store, "1*2*3*4*5|" + record, 4, 2000));
    // A reply with no commitment record is accepted, returning true, and keeps nothing.
    ASSERT_TRUE(keepCommitments(*store, "no commitment here", 4, 3000));
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(std::filesystem::path(path).parent_path().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0077, 0u);
    store.reset();
    auto reopened = CommitmentStore::open(path);
    ASSERT_TRUE(reopened);
    const auto kept = reopened->keptFor(4);
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_EQ(kept.at("20101").size(), 1u);
    EXPECT_EQ(kept.at("20101")[0].digest, hex64);
    EXPECT_EQ(kept.at("20101")[0].receivedAtUtc, 1000);
    // Commitments are kept per library, so library 5 sees none of library 4's.
    EXPECT_TRUE(reopened->keptFor(5).empty());
}

TEST(CommitmentStore, KeepsTheShownBytesAndRefusesAReplyOfManyCommitments) {
    QTemporaryDir folder;
    auto store = CommitmentStore::open(folder.filePath(QStringLiteral("c.db")).toStdString());
    ASSERT_TRUE(store);
    // UTF-8 as received, a byte that a GBK reader would take for a lead byte before the "|".
    const std::string shown = "1*2 3|\xe5\x8f\xb7";
    ASSERT_TRUE(
        keepCommitments(*store, shown + "|" + commitmentRecordText({hex64, "20101"}), 4, 1000));
    std::string many = "1*2 3";
    for (int n = 0; n < 10; ++n) {
        many += "|" + commitmentRecordText({std::string(63, 'b') + char('0' + n), "20102"});
    }
    // A reply carrying ten commitments keeps none of them. Instead, refusedFor counts all ten
    // against library 4.
    ASSERT_TRUE(keepCommitments(*store, many, 4, 2000));
    const auto kept = store->keptFor(4);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.at("20101")[0].shownText, shown);
    EXPECT_EQ(store->refusedFor(4), 10);
    EXPECT_EQ(store->refusedFor(5), 0);
}

// Two different digests for one period, received at the same second, are both kept. The one kept
// first comes first.
TEST(CommitmentStore, ALaterCommitmentForThePeriodComesAfterTheFirst) {
    QTemporaryDir folder;
    auto store = CommitmentStore::open(folder.filePath(QStringLiteral("c.db")).toStdString());
    ASSERT_TRUE(store);
    const std::string first(64, 'f');
    ASSERT_TRUE(keepCommitments(*store, "x|" + commitmentRecordText({first, "20101"}), 4, 1000));
    ASSERT_TRUE(keepCommitments(*store, "y|" + commitmentRecordText({hex64, "20101"}), 4, 1000));
    const auto kept = store->keptFor(4).at("20101");
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].digest, first);
    EXPECT_EQ(kept[0].shownText, "x");
}

// A file without the shown_text column opens with its commitment kept and no shown text.
// verifyEntry reports such a commitment as noShownText.
TEST(CommitmentStore, AFileOfTheEarlierLayoutKeepsItsCommitmentsWithoutShownText) {
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("c.db")).toStdString();
    {
        ASSERT_TRUE(testing::runSqlOnFile(
            path, "CREATE TABLE commitments (period TEXT NOT NULL, library INTEGER "
                  "NOT NULL, digest TEXT NOT NULL, received_at INTEGER NOT NULL, "
                  "PRIMARY KEY (period, library, digest));"
                  "INSERT INTO commitments VALUES ('20101', 4, 'ab', 1000);"));
    }
    auto store = CommitmentStore::open(path);
    ASSERT_TRUE(store);
    const auto kept = store->keptFor(4);
    ASSERT_EQ(kept.at("20101").size(), 1u);
    EXPECT_FALSE(kept.at("20101")[0].shownText.has_value());
    store.reset();
    EXPECT_TRUE(CommitmentStore::open(path)); // migrated once, opened again as it is
}

TEST(CommitmentStore, TheFirstSightingOfADrawIsKept) {
    QTemporaryDir folder;
    auto store = CommitmentStore::open(folder.filePath(QStringLiteral("c.db")).toStdString());
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->noteDrawn({{"20101", "1234567"}}, 1000));
    // The later sighting of 20101 with other digits is ignored, so its first digits and time,
    // 1000, remain. 20102 is new and is stamped 2000.
    ASSERT_TRUE(store->noteDrawn({{"20101", "7654321"}, {"20102", "1111111"}}, 2000));
    const auto seen = store->seenDraws();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen.at("20101").digits, "1234567");
    EXPECT_EQ(seen.at("20101").firstSeenAtUtc, 1000);
    EXPECT_EQ(seen.at("20102").firstSeenAtUtc, 2000);
}

} // namespace
} // namespace velmora
