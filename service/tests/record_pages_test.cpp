// The public record for browsers (/record, its downloads and the home page) over real HTTP, on
// each storage engine: what is listed and revealed, the downloads, paging, and the entity tag
// that changes exactly when a commitment is stored or a period is drawn.
#include "protocol/commitment.h"
#include "service/prediction_commitments.h"
#include "service_engines.h"
#include "service_http.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/sha.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace velmora::service {
namespace {

// The OnEachEngine constructor picks the storage engine, so every ServiceProcess a test builds
// here runs on SQLite or PostgreSQL according to the suite's parameter.
class RecordPages : public testing::OnEachEngine {};

// A reply reduced to what these tests check. It keeps status 0 when no answer came, because fetch
// then returns a default-constructed value.
struct PageReply {
    int status = 0;
    std::string body;
    httplib::Headers headers;
    // Looks the name up in httplib's header map and returns a stored value, or an empty string
    // when the header is absent, so a missing ETag compares equal to "".
    std::string header(const char* name) const {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
};

// Unlike testing::get, this keeps the response headers and can send If-None-Match, which the
// entity-tag test needs. An empty ifNoneMatch sends no such header.
PageReply fetch(const testing::ServiceProcess& service, const std::string& target,
                const std::string& ifNoneMatch = {}) {
    httplib::Client client(service.baseUrl());
    // Turning off URL encoding sends the target exactly as written, so values like "library=1x" or
    // "page=2x" reach the service unaltered.
    client.set_url_encode(false);
    httplib::Headers headers;
    if (!ifNoneMatch.empty()) {
        headers.emplace("If-None-Match", ifNoneMatch);
    }
    const auto result = client.Get(target.c_str(), headers);
    // A failed connection yields the empty PageReply with status 0, which the status assertions
    // then report.
    if (!result) {
        return {};
    }
    return {result->status, result->body, result->headers};
}

// Hex of the SHA-256 of the raw bytes, in the form toHex gives, so it can be compared directly
// with the digests the service shows.
std::string sha256Hex(const std::string& bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    return toHex(digest, sizeof digest);
}

// The text between the first `before` after `from` and the next `after`.
std::string between(const std::string& text, const std::string& before, const std::string& after,
                    std::size_t from = 0) {
    const auto start = text.find(before, from);
    if (start == std::string::npos) {
        return {};
    }
    // When `after` is not found, end is npos and the length wraps to a huge value, so substr
    // returns everything up to the end of text. For example, between("a<x>b", "<x>", "</x>") gives
    // "b".
    const auto end = text.find(after, start + before.size());
    return text.substr(start + before.size(), end - start - before.size());
}

// A scratch folder in the temp directory, made on construction and removed with all its contents
// on destruction, so each test's CSV files go away with the test.
struct ResultsFiles {
    ResultsFiles() { std::filesystem::create_directories(folder); }
    ~ResultsFiles() { std::filesystem::remove_all(folder); }
    std::string write(const std::string& name, const std::string& lines) const {
        // Each file gets the header row followed by the caller's lines. The temporary stream
        // closes at the end of the statement, so the file is complete before its path is returned
        // and imported.
        std::ofstream(folder / name) << "开奖时间,期号,中奖号码\n" << lines;
        return (folder / name).string();
    }
    // The process id in the name keeps test processes running at the same time from sharing a
    // folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("velmora-record-pages-" + std::to_string(::getpid()));
};

// Three draws, newest first, periods 20097 to 20099. With them imported, the next period served is
// 20100, the one the tests expect to find in the record.
constexpr const char* threeDraws =
    "2020-10-11,20099,2 3 8 1 1 5 0\n2020-10-09,20098,1 2 9 2 1 6 0\n"
    "2020-09-29,20097,5 3 8 4 6 7 1\n";
// The header row of /record.csv, compared verbatim with the file's first line.
constexpr const char* csvColumns = "game,library,period,digest,first_served_utc,drawn,draw_date,"
                                   "drawn_numbers,demo,text,nonce_hex,hashed_base64,selected_hits";

TEST_P(RecordPages, ListEveryCommitmentAndRevealOnlyWhatIsDrawn) {
    const ResultsFiles files;
    testing::ServiceProcess service(
        velmora::testing::withImportedDraws(files.write("history.csv", threeDraws)));
    // The lottery reply ends with "|" and the commitment record; everything before the last "|" is
    // the prediction text that was served.
    const std::string served = testing::get(service, testing::lotteryTarget("2", true)).body;
    const auto commitment = parseCommitmentRecord(served.substr(served.rfind('|') + 1));
    ASSERT_TRUE(commitment) << served;
    const std::string text = served.substr(0, served.rfind('|'));

    const PageReply undrawn = fetch(service, "/record?game=original&library=2");
    ASSERT_EQ(undrawn.status, 200) << undrawn.body;
    EXPECT_NE(undrawn.body.find(commitment->digest), std::string::npos);
    EXPECT_NE(undrawn.body.find("未开奖"), std::string::npos);
    // Only the first 20 characters of the text are searched for, which is enough to show none of
    // the served text appears before the draw.
    EXPECT_EQ(undrawn.body.find(text.substr(0, 20)), std::string::npos); // not revealed yet
    EXPECT_EQ(undrawn.body.find("演示数据"), std::string::npos);         // official results
    const std::string csv = fetch(service, "/record.csv").body;
    const std::string row = "original,2,20100," + commitment->digest + ",";
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), csvColumns);
    // The only row starts right after the header's CRLF, two bytes past it.
    EXPECT_EQ(csv.find(row), csv.find("\r\n") + 2) << csv;
    const std::string unrevealed = ",0,,,,,,,\r\n"; // not drawn, and nothing revealed
    // The leading comma ends first_served_utc, then drawn is 0, and the seven columns from
    // draw_date to selected_hits, demo included, are empty.
    EXPECT_EQ(csv.substr(csv.size() - unrevealed.size()), unrevealed) << csv;

    // Importing period 20100 through the service's own command turns the commitment into a drawn
    // one. Exit status 0 means the import was accepted.
    ASSERT_EQ(
        service.run({"import-draws", files.write("draw.csv", "2020-10-13,20100,5 6 0 0 2 1 7\n")})
            .exitStatus,
        0);
    const PageReply drawn = fetch(service, "/record?library=2");
    ASSERT_EQ(drawn.status, 200);
    // The page shows the hashed bytes as base64 in a pre.bytes block. Hashing the decoded bytes
    // must give the digest published before the draw, which checks the commitment end to end.
    const std::string bytes = base64Decode(between(drawn.body, "<pre class=\"bytes\">", "</pre>"));
    EXPECT_EQ(sha256Hex(bytes), commitment->digest);
    // The hashed message starts with the period, a line feed, the library and a line feed
    // ("20100\n2\n" is 8 bytes), then the text. The bytes after that are not compared here.
    EXPECT_EQ(bytes.substr(0, 8 + text.size()), "20100\n2\n" + text);
    EXPECT_NE(drawn.body.find("echo " + base64Encode(bytes) + " | base64 -d | sha256sum"),
              std::string::npos);
    // "5600217" is the imported line "5 6 0 0 2 1 7" with its spaces removed, as both the page and
    // the JSON show it.
    EXPECT_NE(drawn.body.find("5600217"), std::string::npos);

    const auto json = nlohmann::json::parse(fetch(service, "/record.json").body);
    ASSERT_EQ(json["entries"].size(), 1u);
    const auto& entry = json["entries"][0];
    EXPECT_EQ(entry["period"], "20100");
    EXPECT_EQ(entry["library"], 2);
    EXPECT_EQ(entry["drawn"], true);
    EXPECT_EQ(entry["drawn_numbers"], "5600217");
    EXPECT_EQ(entry["text"], text);
    EXPECT_EQ(sha256Hex(base64Decode(entry["hashed_base64"].get<std::string>())),
              commitment->digest);
    EXPECT_EQ(entry["digest"], commitment->digest);
}

// The last three draws of the official current game: the last position's selected number of a
// library over them is 12, stored as 'c'.
constexpr const char* currentDraws =
    "2025-03-16,25028,3 4 1 6 9 7 3\n2025-03-14,25027,8 2 3 5 6 0 12\n"
    "2025-03-11,25026,9 5 4 3 4 8 12\n";

// Two hex digits per byte, each pair parsed with base 16; a trailing odd digit is dropped. For
// example, "0aff" gives the bytes 0x0a and 0xff.
std::string bytesOfHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

TEST_P(RecordPages, CurrentGameByItsOwnFormulaScoredUpToFourteen) {
    const ResultsFiles files;
    // The current game's draws are listed before the original game's. Its latest period is 25028,
    // so the next one served is 25029.
    testing::ServiceProcess service(velmora::testing::withImportedDraws(
        files.write("history.csv", std::string(currentDraws) + threeDraws)));
    const auto served = nlohmann::json::parse(
        testing::get(service, "/v2/games/current/recommendation?library=2").body);
    ASSERT_EQ(served["period"], "25029") << served;
    const std::string digest = served["commitment"];
    std::vector<int> selected;
    for (const auto& position : served["positions"]) {
        selected.push_back(position["selected"]);
    }
    ASSERT_EQ(selected.size(), 7u);
    // A number of two digits at the last position makes the hit check below exercise two-digit
    // scoring, not just single digits.
    ASSERT_GE(selected[6], 10) << "the last position's number is meant to be two digits";

    // This stores an original-game commitment for library 2 as well, so the record holds entries
    // of both games.
    testing::get(service, testing::lotteryTarget("2", true)); // the original game's, for 20100

    const PageReply undrawn = fetch(service, "/record?game=current&library=2");
    ASSERT_EQ(undrawn.status, 200) << undrawn.body;
    EXPECT_NE(undrawn.body.find(digest), std::string::npos);
    EXPECT_NE(undrawn.body.find("未开奖"), std::string::npos);

    // Hits on the first, third and last positions; every other number one past the selected.
    std::vector<int> drawn = selected;
    std::string drawnLine;
    for (std::size_t p = 0; p < drawn.size(); ++p) {
        if (p != 0 && p != 2 && p != 6) {
            // Every position except 0, 2 and 6 gets a number that differs from the selected one:
            // (x + 1) % 10 never equals x. That leaves exactly three hits.
            drawn[p] = (drawn[p] + 1) % 10;
        }
        // The numbers are joined by single spaces, the form the import file takes and the form the
        // JSON returns in drawn_numbers.
        drawnLine += (p ? " " : "") + std::to_string(drawn[p]);
    }
    ASSERT_EQ(
        service
            .run({"import-draws", files.write("draw.csv", "2025-03-18,25029," + drawnLine + "\n")})
            .exitStatus,
        0);

    const auto json = nlohmann::json::parse(fetch(service, "/record.json").body);
    ASSERT_EQ(json["entries"].size(), 2u) << json;
    // The original game's commitment of the same library (20100, not drawn) comes first.
    EXPECT_EQ(json["entries"][0]["game"], "original");
    EXPECT_EQ(json["entries"][0]["drawn"], false);
    const auto& entry = json["entries"][1];
    EXPECT_EQ(entry["game"], "current");
    EXPECT_EQ(entry["period"], "25029");
    EXPECT_EQ(entry["digest"], digest);
    EXPECT_EQ(entry["drawn_numbers"], drawnLine);
    // The hits are counted only where the drawn number equals the selected one, which here is
    // positions 0, 2 and 6.
    EXPECT_EQ(entry["selected_hits"], 3);
    // The current game's formula recomputed here: the game's name and a line feed in front.
    const std::string text = entry["text"];
    // Unlike the original game's message, this one starts with "current\n" before the period,
    // library and text, and ends with the raw nonce bytes decoded from nonce_hex.
    const std::string message =
        "current\n25029\n2\n" + text + bytesOfHex(entry["nonce_hex"].get<std::string>());
    EXPECT_EQ(sha256Hex(message), digest);
    EXPECT_EQ(base64Decode(entry["hashed_base64"].get<std::string>()), message);

    const PageReply page = fetch(service, "/record?game=current&library=2");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(base64Decode(between(page.body, "<pre class=\"bytes\">", "</pre>")), message);
    EXPECT_NE(page.body.find("命中 3 位"), std::string::npos);
    // The two-digit last number must appear marked as a hit, in a strong.hit element.
    EXPECT_NE(page.body.find("<strong class=\"hit\">" + std::to_string(selected[6]) + "</strong>"),
              std::string::npos);
    const std::string csv = fetch(service, "/record.csv").body;
    // The leading CRLF shows this is not the first row. In the next check, the field after
    // drawn_numbers is the demo column, 0 for these imported results.
    EXPECT_NE(csv.find("\r\ncurrent,2,25029," + digest + ","), std::string::npos) << csv;
    EXPECT_NE(csv.find("," + drawnLine + ",0,"), std::string::npos) << csv;
}

TEST_P(RecordPages, EntityTagChangesWhenACommitmentIsStoredOrAPeriodIsDrawn) {
    const ResultsFiles files;
    testing::ServiceProcess service(
        velmora::testing::withImportedDraws(files.write("history.csv", threeDraws)));
    // Only the ETag header of a fetch is kept.
    const auto tagOf = [&](const std::string& target) {
        return fetch(service, target).header("ETag");
    };
    const char* targets[] = {"/", "/record", "/record.csv", "/record.json"};

    const std::string first = tagOf("/record");
    for (const char* target : targets) {
        const PageReply page = fetch(service, target);
        EXPECT_EQ(page.header("Content-Security-Policy"), "default-src 'self'") << target;
        EXPECT_EQ(page.header("Cache-Control"), "no-cache") << target;
        // Sending back a page's own tag must get 304 with an empty body.
        const PageReply again = fetch(service, target, page.header("ETag"));
        EXPECT_EQ(again.status, 304) << target;
        EXPECT_TRUE(again.body.empty()) << target;
        // Each of the four targets carries the same tag as /record, so one tag covers the home
        // page and all formats of the record.
        EXPECT_EQ(again.header("ETag"), first) << target;
    }

    // A library-3 recommendation stores a commitment, which must change the tag.
    testing::get(service, testing::lotteryTarget("3", true)); // a new commitment
    const std::string committed = tagOf("/record");
    EXPECT_NE(committed, first);
    // The old tag no longer matches, so the full page is sent again.
    EXPECT_EQ(fetch(service, "/record", first).status, 200);
    // A repeat request for the same library and period stores nothing new, so the tag stays the
    // same and the reply is 304.
    testing::get(service, testing::lotteryTarget("3", true)); // the same one again: no change
    EXPECT_EQ(fetch(service, "/record", committed).status, 304);

    ASSERT_EQ(
        service.run({"import-draws", files.write("draw.csv", "2020-10-13,20100,5 6 0 0 2 1 7\n")})
            .exitStatus,
        0);
    // Sending the tag from before the draw must get a full page carrying the drawn numbers, not a
    // 304.
    const PageReply drawn = fetch(service, "/record?library=3", committed);
    EXPECT_EQ(drawn.status, 200);
    EXPECT_NE(drawn.header("ETag"), committed);
    EXPECT_NE(drawn.body.find("5600217"), std::string::npos); // not a page kept from before
}

TEST_P(RecordPages, PagesOfAHundredNewestFirstAndNothingBeyond) {
    testing::ServiceProcess service(velmora::testing::withDemo());
    {
        // The connection lives only inside this block, so it is closed before any page is fetched.
        Connection connection(service.databasePath());
        // The pages below expect 150 entries of library 12 after this seeding: 100 on page 1 and
        // 50 on page 2.
        seedPredictionRecord(connection, 12, 150);
    }
    const PageReply first = fetch(service, "/record?game=original&library=12");
    const PageReply second = fetch(service, "/record?game=original&library=12&page=2");
    ASSERT_EQ(first.status, 200);
    ASSERT_EQ(second.status, 200);
    const auto entries = [](const std::string& body) {
        std::size_t count = 0;
        // Each entry is an li whose id starts with "p". Searching again from at + 1 counts every
        // occurrence once.
        for (auto at = body.find("<li id=\"p"); at != std::string::npos;
             at = body.find("<li id=\"p", at + 1)) {
            ++count;
        }
        return count;
    };
    EXPECT_EQ(entries(first.body), 100u);
    EXPECT_EQ(entries(second.body), 50u);
    // These are the ids of the first entry on each page. EXPECT_GT compares them as strings, so
    // newest first means the first page's leading id sorts higher.
    const std::string newestOnFirst = between(first.body, "<li id=\"p", "\"");
    const std::string newestOnSecond = between(second.body, "<li id=\"p", "\"");
    EXPECT_GT(newestOnFirst, newestOnSecond);
    EXPECT_NE(first.body.find("演示数据"), std::string::npos);

    // The demo's current-game record: 40 drawn entries of the default library, beside the
    // range of six positions at 1/10 and one at 1/15 (computed apart by exact convolution).
    const PageReply current = fetch(service, "/record?game=current");
    ASSERT_EQ(current.status, 200);
    EXPECT_NE(current.body.find("已开奖 40 期"), std::string::npos);
    // 280 is 40 drawn entries times 7 positions.
    EXPECT_NE(current.body.find("280 位中命中的位数有95%的可能落在 17 至 37 位之间"),
              std::string::npos);
    const PageReply home = fetch(service, "/");
    EXPECT_NE(home.body.find("记录怎么说：旧七星彩"), std::string::npos);
    EXPECT_NE(home.body.find("记录怎么说：新七星彩"), std::string::npos);
    EXPECT_NE(home.body.find("href=\"/record?game=current\""), std::string::npos);

    // Each target must get 404 with the not-found page. Page 3 is past the last page because 150
    // entries fill only pages 1 and 2.
    const struct {
        const char* name;
        const char* target;
    } outside[] = {
        {"unknown game", "/record?game=other"},
        {"current game, library without commitments", "/record?game=current&library=12"},
        {"library without commitments", "/record?library=7"},
        {"library zero", "/record?library=0"},
        {"library not a number", "/record?library=1x"},
        {"page zero", "/record?library=12&page=0"},
        {"page beyond the last", "/record?library=12&page=3"},
        {"page not a number", "/record?library=12&page=2x"},
    };
    for (const auto& row : outside) {
        const PageReply page = fetch(service, row.target);
        EXPECT_EQ(page.status, 404) << row.name;
        EXPECT_NE(page.body.find("找不到这一页"), std::string::npos) << row.name;
    }
}

VELMORA_ON_EACH_ENGINE(RecordPages);

} // namespace
} // namespace velmora::service
