/*
 * Registers the four read-only /v2/ GET routes and builds their JSON bodies. The game routes go
 * through gameRoute, which checks the path's game and the query before calling the answer. It
 * turns an empty body into a 503 no_draws refusal and DatabaseUnavailable into a 503 busy. The
 * games, draws and recommendation bodies are cached in context.recommendations, keyed by kind,
 * library, game and the current draws generation. A new generation therefore forces a rebuild,
 * while the record body is built on every request. Each builder takes its own pooled connection.
 */
#include "service/v2_routes.h"

#include "protocol/v2_messages.h"
#include "service/calendar.h"
#include "service/draw_numbers.h"
#include "service/draws.h"
#include "service/game_predictions.h"
#include "service/prediction_commitments.h"
#include "service/v2_request.h"

namespace velmora::service {

namespace {
using protocol::Game;

void replyJson(HttpResponse& response, int status, std::string body) {
    response.status = status;
    response.contentType = std::string(protocol::jsonContentType);
    response.body = std::move(body);
}

void replyRefusal(HttpResponse& response, const V2Refusal& refusal) {
    replyJson(response, refusal.status,
              protocol::writeErrorReply({refusal.code, refusal.message}));
}

// Shared 503 refusals that ask the member to try again later.
const V2Refusal noDraws{503, "no_draws", "暂无开奖数据，请稍后再试。"};
const V2Refusal busy{503, "busy", "服务器繁忙，请稍后重试。"};

// The game named by the path's first group; a refusal when it names none.
std::variant<Game, V2Refusal> pathGame(const HttpRequest& request) {
    // matches[1] is the route pattern's first group, the game name; without that group the request
    // gets 404.
    const auto game =
        request.matches.size() > 1 ? protocol::gameFromName(request.matches[1]) : std::nullopt;
    if (!game) {
        return V2Refusal{404, "unknown_game", "没有这个玩法：可选 original（旧七星彩）或 current（新七星彩）。"};
    }
    return *game;
}

std::int64_t generationNow(ServiceContext& context, Connection& connection) {
    // Uses the watched generation when the watch has one, otherwise reads it from the database.
    // The value keys the cache, so bodies built before newer draws arrive are not served.
    const auto watched = context.drawsWatch.current();
    return watched ? *watched : drawsGeneration(connection);
}

// Stored digits that do not form numbers of their game raise DatabaseError rather than being sent.
// gameRoute catches only DatabaseUnavailable, so this error leaves the route's handler.
protocol::Numbers numbersOrThrow(const Draw& draw) {
    const auto numbers = drawNumbers(draw);
    if (!numbers) {
        throw DatabaseError("the stored numbers of " + draw.period + " do not fit their game");
    }
    return *numbers;
}

std::string gamesReply(ServiceContext& context) {
    auto connection = context.pool.acquire();
    const std::int64_t generation = generationNow(context, *connection);
    // The games list covers every library, so it is cached under library 0.
    if (auto cached = context.recommendations.find(CachedAnswer::v2Games, 0, generation)) {
        return *cached;
    }
    protocol::GamesReply reply;
    for (const Game game : protocol::allGames) {
        protocol::GameSummary summary;
        summary.game = game;
        for (int months = protocol::minLibrary; months <= protocol::maxLibrary; ++months) {
            summary.libraries.push_back(months);
        }
        // A game with no draws leaves its latest and next periods unset.
        if (const auto newest = latestDraw(*connection, game)) {
            summary.latestPeriod = newest->period;
            summary.nextPeriod = nextPeriodAfter(*newest);
        }
        reply.games.push_back(std::move(summary));
    }
    std::string body = protocol::writeGamesReply(reply);
    context.recommendations.store(CachedAnswer::v2Games, 0, generation, body);
    return body;
}

std::string drawsReply(ServiceContext& context, Game game, int months) {
    auto connection = context.pool.acquire();
    const std::int64_t generation = generationNow(context, *connection);
    if (auto cached = context.recommendations.find(CachedAnswer::v2Draws, months, generation, game)) {
        return *cached;
    }
    protocol::DrawsReply reply{game, months, {}};
    // When the game has no draws, the reply is written with an empty draws list.
    if (const auto newest = latestDraw(*connection, game)) {
        for (const Draw& draw : libraryEndingWith(*connection, *newest, months)) {
            reply.draws.push_back({draw.period, draw.date, numbersOrThrow(draw)});
        }
    }
    std::string body = protocol::writeDrawsReply(reply);
    context.recommendations.store(CachedAnswer::v2Draws, months, generation, body, game);
    return body;
}

// Empty when the game has no draws.
std::string recommendationReply(ServiceContext& context, Game game, int months) {
    auto connection = context.pool.acquire();
    const std::int64_t generation = generationNow(context, *connection);
    if (auto cached =
            context.recommendations.find(CachedAnswer::v2Recommendation, months, generation, game)) {
        return *cached;
    }
    // The fixed prediction is read back in canonical form; text that cannot be read counts as a
    // database error, not as missing draws.
    const auto fixed = fixNextPrediction(*connection, game, months);
    if (!fixed) {
        return {};
    }
    const auto advice = protocol::readCanonicalRecommendationText(game, fixed->text);
    if (!advice) {
        throw DatabaseError("the fixed prediction of " + fixed->period + " cannot be read");
    }
    std::string body = protocol::writeRecommendationReply(
        {game, months, fixed->period, fixed->basedOnPeriod, *advice, fixed->digest});
    context.recommendations.store(CachedAnswer::v2Recommendation, months, generation, body, game);
    return body;
}

// Not cached: it reads count rows of the record on every request.
std::string recordReply(ServiceContext& context, Game game, int months, int count) {
    auto connection = context.pool.acquire();
    protocol::RecordReply reply{game, months, {}};
    for (const RecordRow& row : predictionRecord(*connection, months, count, game)) {
        // Wraps the row in a Draw so numbersOrThrow checks its digits like any stored draw; the
        // fourth field is left empty.
        const Draw drawn{row.period, row.drawDate, row.digits, {}, game};
        reply.entries.push_back({row.period, drawTimeOf(row.drawDate), row.text, row.nonceHex,
                                 numbersOrThrow(drawn)});
    }
    return protocol::writeRecordReply(reply);
}

// Runs `answer` for a game request with a valid query, turning refusals and an absent database
// into JSON errors.
template <typename Answer>
Router::Handler gameRoute(bool takesCount, Answer answer) {
    // The game is checked before the query, so an unknown game with a bad query gets 404, not 400.
    return [takesCount, answer](const HttpRequest& request, HttpResponse& response) {
        const auto game = pathGame(request);
        if (const auto* refusal = std::get_if<V2Refusal>(&game)) {
            replyRefusal(response, *refusal);
            return;
        }
        const auto query = readV2Query(request.target, takesCount);
        if (const auto* refusal = std::get_if<V2Refusal>(&query)) {
            replyRefusal(response, *refusal);
            return;
        }
        try {
            std::string body = answer(std::get<Game>(game), std::get<V2Query>(query));
            // Only recommendationReply documents an empty result; the other builders are passed
            // through the same test.
            if (body.empty()) {
                replyRefusal(response, noDraws);
            } else {
                replyJson(response, 200, std::move(body));
            }
        } catch (const DatabaseUnavailable&) {
            replyRefusal(response, busy);
        }
    };
}
} // namespace

void registerVersion2Routes(Router& router, ServiceContext& context) {
    router.get("/v2/", [&context](const HttpRequest& request, HttpResponse& response) {
        // Any query on /v2/ makes the target differ from the path, and the request is refused as
        // an unknown parameter.
        if (request.target != request.path) {
            replyRefusal(response, {400, "unknown_parameter", "请求带有不认识的参数。"});
            return;
        }
        try {
            replyJson(response, 200, gamesReply(context));
        } catch (const DatabaseUnavailable&) {
            replyRefusal(response, busy);
        }
    });
    // Draws and recommendation take only library; record also takes count.
    router.get("/v2/games/([^/]+)/draws", gameRoute(false, [&context](Game game, V2Query query) {
                   return drawsReply(context, game, query.library);
               }));
    router.get("/v2/games/([^/]+)/recommendation",
               gameRoute(false, [&context](Game game, V2Query query) {
                   return recommendationReply(context, game, query.library);
               }));
    router.get("/v2/games/([^/]+)/record", gameRoute(true, [&context](Game game, V2Query query) {
                   return recordReply(context, game, query.library, query.count);
               }));
}

} // namespace velmora::service
