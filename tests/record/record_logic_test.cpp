// Commitments, the record reply, verification and scoring, without a window.
#include "lottery/recommendation_reply.h"
#include "record/commitment.h"
#include "record/commitment_store.h"
#include "record/record_reply.h"
#include "record/record_score.h"
#include "record/record_verification.h"
#include "record/record_view.h"

#include <sys/stat.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace velmora {
namespace {

const std::string sampleText = "1*2 3*4 5*6 7*8 9 0|1234567&7654321";
Nonce countingNonce() {
    Nonce nonce{};
    for (std::size_t i = 0; i < nonce.size(); ++i) {
        nonce[i] = static_cast<std::uint8_t>(i);
    }
    return nonce;
}

TEST(Commitment, DigestIsSha256OfTheDocumentedLayout) {
    // sha256(b"20101\n3\n" + text + bytes(range(16))), computed apart from this code.
    EXPECT_EQ(commitmentDigest("20101", 3, sampleText, countingNonce()),
              "70ecce535f6dff106852f8d6272d36d404af00c21d5acf375dd11dc176757d58");
}

TEST(Commitment, EveryPartOfTheMessageChangesTheDigest) {
    const std::string digest = commitmentDigest("20101", 3, sampleText, countingNonce());
    Nonce otherNonce = countingNonce();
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

TEST_P(CommitmentRecordParse, AcceptsOnlyDigestCommaPeriod) {
    const auto parsed = parseCommitmentRecord(GetParam().record);
    EXPECT_EQ(parsed.has_value(), GetParam().valid);
}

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

TEST(Commitment, RecordTextIsPassedByTheRecommendationReader) {
    const std::string record = commitmentRecordText({hex64, "20101"});
    EXPECT_EQ(record.find('*'), std::string::npos);
    EXPECT_EQ(record.find('&'), std::string::npos);
    EXPECT_EQ(record.find('|'), std::string::npos);
    std::string seven;
    for (int n = 1; n <= 7; ++n) {
        seven += std::to_string(n) + "*1 2*3 4*5 6*7 8 9|";
    }
    const std::string plain = seven + "1234567&2345678";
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

std::string entryRecord(const std::string& period, const std::string& text,
                        const std::string& nonceHex, const std::string& digits) {
    return period + "*2020-10-13T20:30:00+08:00*" + base64Encode(text) + "*" + nonceHex + "*" +
           digits;
}

const std::string countingNonceHex = "000102030405060708090a0b0c0d0e0f";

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

TEST(RecordReply, WithoutHeadRecordIsNoRecord) {
    for (const std::string reply : {"", "号库参数不正确", "20100*1234567*note", "zj"}) {
        EXPECT_FALSE(parseRecordReply(reply)) << reply;
    }
    const auto empty = parseRecordReply("zj*1*0");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->entries.empty());
}

// One record entry drawn at `drawTime` and the commitment a client would have kept for it.
struct VerifyFixture : ::testing::Test {
    RecordEntry entry{"20100", "", 1'600'000'000, sampleText, countingNonce(), "1234567"};
    int library = 2;
    std::string honestDigest = commitmentDigest("20100", 2, sampleText, countingNonce());
};

TEST_F(VerifyFixture, CommitmentBeforeTheDrawVerifies) {
    EXPECT_EQ(verifyEntry(entry, library, {{honestDigest, entry.drawTimeUtc - 3600}}),
              Verdict::verified);
}

TEST_F(VerifyFixture, TextOrNonceChangedAfterTheDrawIsAMismatch) {
    RecordEntry changedText = entry;
    changedText.text[0] = '9';
    RecordEntry changedNonce = entry;
    changedNonce.nonce[0] ^= 0x80;
    const std::vector<KeptCommitment> kept{{honestDigest, entry.drawTimeUtc - 3600}};
    EXPECT_EQ(verifyEntry(changedText, library, kept), Verdict::mismatch);
    EXPECT_EQ(verifyEntry(changedNonce, library, kept), Verdict::mismatch);
    EXPECT_EQ(verifyEntry(entry, library + 1, kept), Verdict::mismatch);
}

TEST_F(VerifyFixture, CommitmentReceivedAfterTheDrawIsNotVerified) {
    EXPECT_EQ(verifyEntry(entry, library, {{honestDigest, entry.drawTimeUtc}}),
              Verdict::seenAfterDraw);
    EXPECT_EQ(verifyEntry(entry, library, {{honestDigest, entry.drawTimeUtc + 60}}),
              Verdict::seenAfterDraw);
}

TEST_F(VerifyFixture, ALateMatchDoesNotExcuseAnEarlierDifferentCommitment) {
    const std::string earlier =
        commitmentDigest("20100", 2, "0*0 0*0 0*0 0*0 0 0", countingNonce());
    EXPECT_EQ(
        verifyEntry(entry, library,
                    {{earlier, entry.drawTimeUtc - 3600}, {honestDigest, entry.drawTimeUtc + 60}}),
        Verdict::mismatch);
}

TEST_F(VerifyFixture, NoCommitmentKept) {
    EXPECT_EQ(verifyEntry(entry, library, {}), Verdict::noCommitment);
}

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

TEST(RecordScore, ChanceIsSevenTenthsPerDrawWithA95PercentBand) {
    std::string text;
    for (int n = 0; n < 7; ++n) {
        text += "0*1 2*3 4*5 6*7 8 9|";
    }
    std::vector<ScoredPrediction> scored(100, scorePrediction(text, "0000000"));
    const ChanceComparison comparison = compareWithChance(scored);
    EXPECT_EQ(comparison.draws, 100);
    EXPECT_EQ(comparison.selectedHits, 700);
    EXPECT_DOUBLE_EQ(comparison.expectedHits, 70.0);
    // 700 trials, p = 0.1: sd = sqrt(63) = 7.94; 1.96 sd = 15.56.
    EXPECT_NEAR(comparison.bandLow, 54.44, 0.01);
    EXPECT_NEAR(comparison.bandHigh, 85.56, 0.01);
    EXPECT_DOUBLE_EQ(comparison.levelChance(0), 0.2);
    EXPECT_DOUBLE_EQ(comparison.levelChance(3), 0.3);
    EXPECT_DOUBLE_EQ(comparison.levelRate(0), 0.0);
}

TEST(RecordView, VerifiesEveryEntryAndAccumulatesOldestFirst) {
    PredictionRecord record;
    record.library = 1;
    std::string text;
    for (int n = 0; n < 7; ++n) {
        text += "1*2 3*4 5*6 7*8 9 0|";
    }
    record.entries = {{"20102", "", 300, text, countingNonce(), "1111111"},
                      {"20101", "", 200, text, countingNonce(), "2222222"},
                      {"20100", "", 100, text, countingNonce(), "1222222"}};
    const std::map<std::string, std::vector<KeptCommitment>> kept{
        {"20102", {{commitmentDigest("20102", 1, text, countingNonce()), 250}}},
        {"20100", {{commitmentDigest("20100", 1, text, countingNonce()), 150}}}};
    const RecordView view = buildRecordView(record, kept);
    ASSERT_EQ(view.rows.size(), 3u);
    EXPECT_EQ(view.rows[0].verdict, Verdict::verified);
    EXPECT_EQ(view.rows[1].verdict, Verdict::noCommitment);
    EXPECT_EQ(view.rows[2].verdict, Verdict::seenAfterDraw);
    EXPECT_EQ(view.cumulativeHits, (std::vector<int>{1, 1, 8}));
    EXPECT_EQ(view.comparison.selectedHits, 8);
}

TEST(CommitmentStore, OwnerOnlyFileKeepsTheFirstReceiveTime) {
    QTemporaryDir folder;
    const std::string path =
        folder.filePath(QStringLiteral("velmora/commitments.db")).toStdString();
    auto store = CommitmentStore::open(path);
    ASSERT_TRUE(store);
    const std::string record = commitmentRecordText({hex64, "20101"});
    ASSERT_TRUE(keepCommitments(*store, "1*2*3*4*5|" + record, 4, 1000));
    ASSERT_TRUE(keepCommitments(*store, "1*2*3*4*5|" + record, 4, 2000));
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
    EXPECT_TRUE(reopened->keptFor(5).empty());
}

} // namespace
} // namespace velmora
