/*
 * Fixes a prediction the first time it is served and builds the record that later reveals it.
 * fixPredictionWithin stores the text and a fresh random nonce with insert-or-ignore, then reads
 * back what is stored and hashes it into the commitment digest, so repeat calls for one game,
 * period and library give the first text and digest. fixGamePrediction runs that in a retried
 * transaction, fixPrediction formats it for the original game, and seedPredictionRecord runs it
 * over past draws in one transaction. predictionRecord and predictionRecordReply return fixed
 * predictions with their nonces only for drawn periods, so a client can recompute each digest.
 */
#include "service/prediction_commitments.h"

#include "protocol/commitment.h"
#include "protocol/game_commitment.h"
#include "protocol/record_reply.h"
#include "service/lottery_handlers.h"
#include "service/predictions.h"
#include "service/record_generation.h"

#include <openssl/rand.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace velmora::service {

namespace {
// Text without "*" or "|": the client reads it as an answer without a record.
constexpr const char* invalidRecordRequest = "参数不正确：sc 为1到36月号库，n 为1到1000期";

// A nonce is drawn on every call, even when the period already has one; the insert that uses it
// then keeps the stored nonce.
std::string newNonceHex() {
    Nonce nonce{};
    // RAND_bytes reports success only with 1; throwing leaves no nonce behind and aborts the
    // caller's transaction.
    if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1) {
        throw std::runtime_error("no random bytes for a nonce");
    }
    return toHex(nonce.data(), nonce.size());
}

// Reads "n": missing or empty gives defaultRecordCount (100); anything else must be a whole
// decimal number from 1 to maxRecordCount (1000), or the result is empty and the request is
// rejected.
std::optional<int> recordCount(const Query& query) {
    const std::string text = query.value("n").value_or("");
    if (text.empty()) {
        return defaultRecordCount;
    }
    int count = 0;
    // from_chars accepts no leading "+" or spaces, so "+5" and " 5" fail, and "5x" stops early and
    // fails the end check.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end != text.data() + text.size() || count < 1 ||
        count > maxRecordCount) {
        return std::nullopt;
    }
    return count;
}
} // namespace

// Appends the fixed time-of-day suffix "T20:30:00+08:00" to the stored draw date.
std::string drawTimeOf(const std::string& drawDate) {
    return drawDate + drawTimeOfDay;
}

namespace {
// Inside the caller's transaction.
FixedPrediction fixPredictionWithin(Connection& connection, Game game,
                                    const std::string& targetPeriod, int months,
                                    const std::string& basedOnPeriod, const std::string& text) {
    // Must be called with an open transaction: the two inserts and the read-back must see one
    // state, or the digest could pair a text with another call's nonce.
    const std::string gameText(protocol::gameName(game));
    // Ignored if a prediction is stored already, so `text` and `basedOnPeriod` matter only the
    // first time.
    storePrediction(connection, targetPeriod, months, basedOnPeriod, text, game);
    const int newCommitments =
        connection
        .prepare("INSERT INTO prediction_nonces (target_period, months, nonce, game) "
                 "VALUES (?1, ?2, ?3, ?4) ON CONFLICT DO NOTHING")
        .bind(1, targetPeriod)
        .bind(2, months)
        .bind(3, newNonceHex())
        .bind(4, gameText)
        .run();
    // A positive count means a new commitment row was added; only then are the public record pages
    // treated as changed.
    if (newCommitments > 0) {
        advanceRecordGeneration(connection); // the public record pages change
    }
    // Reads the stored row rather than trusting the arguments, since an earlier call may have
    // fixed a different text.
    auto stored = connection.prepare(
        "SELECT p.reply, n.nonce, p.based_on_period FROM predictions p JOIN prediction_nonces n "
        "ON n.game = p.game AND n.target_period = p.target_period AND n.months = p.months "
        "WHERE p.game = ?3 AND p.target_period = ?1 AND p.months = ?2");
    stored.bind(1, targetPeriod).bind(2, months).bind(3, gameText);
    if (!stored.step()) {
        throw DatabaseError("the fixed prediction of " + targetPeriod + " is missing");
    }
    // period comes from the argument; basedOnPeriod and text come from the stored row; the digest
    // is filled in below.
    FixedPrediction fixed{targetPeriod, stored.text(2), stored.text(0), {}};
    const auto nonce = protocol::commitmentNonceFromHex(stored.text(1));
    if (!nonce) {
        throw DatabaseError("the nonce of " + targetPeriod + " is not 16 bytes of hex");
    }
    // The digest covers game, period, library months, stored text and nonce, the same inputs a
    // client gets back from the record.
    fixed.digest = protocol::gameCommitmentDigest(game, targetPeriod, months, fixed.text, *nonce);
    return fixed;
}
} // namespace

FixedPrediction fixGamePrediction(Connection& connection, Game game,
                                  const std::string& targetPeriod, int months,
                                  const std::string& basedOnPeriod, const std::string& text) {
    // Each retry opens a fresh transaction, so a conflicting attempt is redone from the first
    // insert.
    return retryingConflicts([&] {
        Transaction transaction(connection);
        FixedPrediction fixed =
            fixPredictionWithin(connection, game, targetPeriod, months, basedOnPeriod, text);
        transaction.commit();
        return fixed;
    });
}

std::string fixPrediction(Connection& connection, const std::string& targetPeriod, int months,
                          const std::string& basedOnPeriod, const std::string& text) {
    const FixedPrediction fixed =
        fixGamePrediction(connection, Game::original, targetPeriod, months, basedOnPeriod, text);
    // Example shape: "TEXT|" followed by the commitment record of the digest and period.
    return fixed.text + "|" + commitmentRecordText({fixed.digest, fixed.period});
}

std::vector<RecordRow> predictionRecord(Connection& connection, int months, int count,
                                        Game game) {
    // The join with draws keeps only periods already drawn, so undrawn commitments stay hidden;
    // rows without a nonce are left out too.
    auto query = connection.prepare(
        "SELECT p.target_period, d.draw_date, p.reply, n.nonce, d.digits FROM predictions p "
        "JOIN prediction_nonces n ON n.game = p.game AND n.target_period = p.target_period AND "
        "n.months = p.months "
        "JOIN draws d ON d.game = p.game AND d.period = p.target_period "
        "WHERE p.game = ?3 AND p.months = ?1 ORDER BY d.draw_date DESC, d.period DESC LIMIT ?2");
    query.bind(1, months).bind(2, count).bind(3, protocol::gameName(game));
    std::vector<RecordRow> rows;
    while (query.step()) {
        rows.push_back({query.text(0), query.text(1), query.text(2), query.text(3), query.text(4)});
    }
    return rows;
}

// Both "sc" (library months) and "n" must be valid; either failing gives the fixed
// invalidRecordRequest text with no database work.
std::string predictionRecordReply(ServiceContext& context, const Query& query) {
    const auto months = libraryMonths(context, query);
    const auto count = recordCount(query);
    if (!months || !count) {
        return invalidRecordRequest;
    }
    auto connection = context.pool.acquire();
    const auto rows = predictionRecord(*connection, *months, *count);
    std::vector<RecordReplyRow> replyRows;
    for (const RecordRow& row : rows) {
        // Only the draw date changes form, gaining the time of day; text, nonce and digits pass
        // through.
        replyRows.push_back(
            {row.period, drawTimeOf(row.drawDate), row.text, row.nonceHex, row.digits});
    }
    return recordReplyText(*months, replyRows);
}

// Not retried: one conflict aborts the whole seeding.
void seedPredictionRecord(Connection& connection, int months, int count, Game game) {
    Transaction transaction(connection);
    auto newest = latestDraw(connection, game);
    // Walks back from the newest draw, predicting each period from the draw before it; with draws
    // A, B, C and count 5 it fixes C from B and B from A, then stops because A has nothing before
    // it.
    for (int i = 0; newest && i < count; ++i) {
        const auto before = drawBefore(connection, *newest);
        if (!before) {
            break;
        }
        fixPredictionWithin(connection, game, newest->period, months, before->period,
                            predictFrom(connection, *before, months));
        newest = before;
    }
    transaction.commit();
}

} // namespace velmora::service
