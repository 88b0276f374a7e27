#pragma once
// Commitments to served predictions and the record that reveals them after the draw.
//
// The first time a prediction for a period and library is served it is fixed: its text and a
// random 16-byte nonce are stored, and every reply for that period carries the commitment
// (record/commitment.h). Once the period is drawn, the record request reveals text and nonce,
// so a client that kept the commitment can check that nothing was changed.
#include "service/database.h"
#include "service/draws.h"
#include "service/query.h"
#include "service/service_context.h"

#include <string>
#include <vector>

namespace velmora::service {

// The draws take place at 20:30 Beijing time.
inline constexpr const char* drawTimeOfDay = "T20:30:00+08:00";
inline constexpr int defaultRecordCount = 100;
inline constexpr int maxRecordCount = 1000;

std::string drawTimeOf(const std::string& drawDate);

struct FixedPrediction {
    std::string period; // the period it is for
    std::string basedOnPeriod;
    std::string text;   // as stored the first time it was served
    std::string digest; // its commitment (protocol/game_commitment.h)
};

// Stores `text` as the game's prediction for the period and library unless one is stored
// already, gives it a nonce unless it has one, and returns what is stored with its commitment.
FixedPrediction fixGamePrediction(Connection& connection, Game game,
                                  const std::string& targetPeriod, int months,
                                  const std::string& basedOnPeriod, const std::string& text);
// The original game's: the stored text followed by its commitment record.
std::string fixPrediction(Connection& connection, const std::string& targetPeriod, int months,
                          const std::string& basedOnPeriod, const std::string& text);

struct RecordRow {
    std::string period;
    std::string drawDate;
    std::string text;
    std::string nonceHex;
    std::string digits; // the stored characters of the draw (service/draw_numbers.h)
};
// The game's fixed predictions of the library whose period has been drawn, newest draw first.
std::vector<RecordRow> predictionRecord(Connection& connection, int months, int count,
                                        Game game = Game::original);

// "zj*LIBRARY*COUNT", then "PERIOD*DRAW_TIME*TEXT_BASE64*NONCE_HEX*DIGITS" per row, joined by "|".
std::string predictionRecordReply(ServiceContext& context, const Query& query);

// Demo data: the predictions the service would have fixed for the last `count` draws, each from
// the draws before it.
void seedPredictionRecord(Connection& connection, int months, int count,
                          Game game = Game::original);

} // namespace velmora::service
