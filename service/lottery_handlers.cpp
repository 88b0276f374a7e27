#include "service/lottery_handlers.h"

#include "protocol/past_draw_reply.h"
#include "service/calendar.h"
#include "service/draws.h"
#include "service/member_requests.h"
#include "service/prediction_commitments.h"
#include "service/predictions.h"
#include "service/recommendation.h"

#include <algorithm>
#include <charconv>

namespace velmora::service {

namespace {
// Texts without "*" or "|", so the client counts them as answers without draws.
constexpr const char* invalidLibrary = "号库参数不正确，请选择1到36月号库";
constexpr const char* noDraws = "暂无开奖数据，请稍后再试";

} // namespace

// No library and library 0 both mean the default one: a client asks with "sc=0" before its
// library selector has been filled (an automatic login at start-up, then 推荐号码).
std::optional<int> libraryMonths(const ServiceContext& context, const Query& query) {
    const std::string text = query.value("sc").value_or("");
    if (text.empty()) {
        return context.settings.defaultLibraryMonths;
    }
    if (text.size() > 3 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int months = 0;
    std::from_chars(text.data(), text.data() + text.size(), months);
    if (months == 0) {
        return context.settings.defaultLibraryMonths;
    }
    if (months > maxLibraryMonths) {
        return std::nullopt;
    }
    return months;
}

namespace {
// The generation the cached answers are checked against: the watched one where there is one
// (no query per request on a shared database), else the database's.
std::int64_t currentGeneration(ServiceContext& context, Connection& connection) {
    const auto watched = context.drawsWatch.current();
    return watched ? *watched : drawsGeneration(connection);
}

std::string pastDrawsFor(ServiceContext& context, Connection& connection, int months) {
    const std::int64_t generation = currentGeneration(context, connection);
    if (auto cached = context.recommendations.find(CachedAnswer::pastDraws, months, generation)) {
        return *cached;
    }
    const auto newest = latestDraw(connection);
    if (!newest) {
        return {};
    }
    std::vector<PastDraw> draws;
    for (Draw& draw : libraryEndingWith(connection, *newest, months)) {
        draws.push_back({std::move(draw.period), std::move(draw.digits), std::move(draw.note)});
    }
    const std::string reply = pastDrawReplyText(draws);
    context.recommendations.store(CachedAnswer::pastDraws, months, generation, reply);
    return reply;
}
} // namespace

std::string announcedHost(const ServiceSettings& settings, int listeningPort) {
    if (!settings.publicHost.empty()) {
        return settings.publicHost;
    }
    const std::string& host = settings.listenHost;
    if (host.empty() || host == "0.0.0.0" || host == "::" || host == "[::]") {
        return {};
    }
    // An IPv6 address names its port only inside brackets.
    const bool bareIpv6 = host.find(':') != std::string::npos && host.front() != '[';
    return (bareIpv6 ? "[" + host + "]" : host) + ":" + std::to_string(listeningPort);
}

std::string hostDiscoveryReply(const ServiceContext& context) {
    return announcedHost(context.settings, context.settings.listenPort) + "*velmora";
}

std::string updateCheckReply(const ServiceContext& context) {
    // The client takes the three bytes after the first "v" (in either case) as the version
    // and the address from the last "http://" up to the closing "。", so no other "v" may
    // come before the version.
    return "最新版本 v" + context.settings.latestVersion + " 已发布。下载地址：" +
           context.settings.downloadUrl + "。";
}

std::string recommendationFor(ServiceContext& context, Connection& connection, int months) {
    const std::int64_t generation = currentGeneration(context, connection);
    if (auto cached =
            context.recommendations.find(CachedAnswer::recommendation, months, generation)) {
        return *cached;
    }
    const auto newest = latestDraw(connection);
    if (!newest) {
        return {};
    }
    const auto newestDate = parseDate(newest->date);
    std::string reply =
        fixPrediction(connection, nextPeriod(newest->period, newestDate.value_or(Date{})), months,
                      newest->period, predictFrom(connection, *newest, months));
    context.recommendations.store(CachedAnswer::recommendation, months, generation, reply);
    return reply;
}

std::string drawsOrRecommendationReply(ServiceContext& context, const Query& query) {
    const auto months = libraryMonths(context, query);
    if (!months) {
        return invalidLibrary;
    }
    auto connection = context.pool.acquire();
    // Anyone may see the draws; a request that names a member must carry the right password.
    if (!query.value("zh").value_or("").empty()) {
        const auto check = checkMember(context, *connection, query, false);
        if (!check.member) {
            return check.refusal;
        }
    }
    const bool recommendation = query.value("kz") == "2";
    std::string reply = recommendation ? recommendationFor(context, *connection, *months)
                                       : pastDrawsFor(context, *connection, *months);
    return reply.empty() ? noDraws : reply;
}

} // namespace velmora::service
