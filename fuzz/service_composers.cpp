// The service's reply composers fed with stored values: the recommendation reply reads back in the
// client as seven positions with their selected digits, the stored reply reads back in the service
// as the same cells, payout texts and money texts keep their values, and the pages never let a
// stored text open a tag of its own.
#include "fuzz/fuzz_support.h"
#include "net/request.h"
#include "protocol/recommendation_reply.h"
#include "service/money.h"
#include "service/pages.h"
#include "service/payout.h"
#include "service/recommendation.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <string_view>

using namespace velmora;
using namespace velmora::service;

namespace {

// The tags the page templates write; a stored text must never add another.
bool opensOnlyKnownTags(std::string_view html) {
    static constexpr std::array<std::string_view, 16> tags = {
        "<!DOCTYPE", "<html",  "<head", "<meta", "<title", "<body", "<h3", "<p",
        "<b>",       "<table", "<tr",   "<th",   "<td",    "<span", "<a ", "</"};
    for (std::size_t at = html.find('<'); at != std::string_view::npos;
         at = html.find('<', at + 1)) {
        bool known = false;
        for (const std::string_view tag : tags) {
            known = known || html.substr(at).starts_with(tag);
        }
        if (!known) {
            return false;
        }
    }
    return true;
}

// Stored digits are seven characters (the table checks the length); here seven bytes.
std::string storedDigits(FuzzedDataProvider& provider) {
    std::string digits = provider.ConsumeBytesAsString(7);
    digits.resize(7, '0');
    return digits;
}

void checkRecommendation(FuzzedDataProvider& provider) {
    std::vector<std::string> library;
    const std::size_t draws = provider.ConsumeIntegralInRange<std::size_t>(0, 40);
    for (std::size_t i = 0; i < draws; ++i) {
        library.push_back(storedDigits(provider));
    }
    const std::string reply = recommendationReply(recommend(library));

    const RecommendationReply read = parseRecommendationReply(decodeReply(reply));
    FUZZ_CHECK(read.positions.size() == positionCount);
    FUZZ_CHECK(read.selectedLine.size() == 2 * positionCount - 1);
    for (const TextList& fields : read.positions) {
        FUZZ_CHECK(fields.size() == 5 && fields[0].size() == 1);
        FUZZ_CHECK(fields[0][0] >= '0' && fields[0][0] <= '9');
    }
    FUZZ_CHECK(!read.combined.first.empty());

    const PredictionCells cells = readRecommendationReply(reply);
    for (std::size_t p = 0; p < positionCount; ++p) {
        FUZZ_CHECK(cells.cells[p][0] == read.positions[p][0]);
    }
    FUZZ_CHECK(cells.combined.size() == combinedCount);
}

void checkPages(FuzzedDataProvider& provider) {
    Draw latest;
    latest.period = provider.ConsumeRandomLengthString(16);
    latest.digits = storedDigits(provider);
    latest.note = provider.ConsumeRandomLengthString(16);
    StoredPrediction prediction;
    prediction.targetPeriod = provider.ConsumeRandomLengthString(16);
    prediction.basedOnPeriod = provider.ConsumeRandomLengthString(16);
    prediction.months = provider.ConsumeIntegral<int>();
    prediction.reply = provider.ConsumeRandomLengthString(400);

    FUZZ_CHECK(opensOnlyKnownTags(lastResultPage(latest, prediction)));
    FUZZ_CHECK(opensOnlyKnownTags(lastResultPage(latest, std::nullopt)));
    std::optional<Draw> drawn;
    if (provider.ConsumeBool()) {
        drawn = latest;
    }
    FUZZ_CHECK(opensOnlyKnownTags(predictionNewsPage({PredictionOutcome{prediction, drawn}})));
    FUZZ_CHECK(opensOnlyKnownTags(downloadPage(provider.ConsumeRandomLengthString(16))));
    FUZZ_CHECK(opensOnlyKnownTags(statisticsPage(provider.ConsumeRandomLengthString(16),
                                                 provider.ConsumeIntegral<std::int64_t>())));
}

void checkPayoutAndMoney(FuzzedDataProvider& provider) {
    const std::string payoutText = provider.ConsumeRandomLengthString(256);
    const PayoutReading reading = readPayoutText(payoutText);
    const PayoutAccounts& accounts = reading.accounts;
    if (reading.refusal.empty()) {
        FUZZ_CHECK(accounts.hasBankCard() == !accounts.payeeName.empty());
        // What the service keeps reads back as itself.
        const PayoutReading again = readPayoutText(accounts.text());
        FUZZ_CHECK(again.refusal.empty());
        FUZZ_CHECK(again.accounts.alipay == accounts.alipay &&
                   again.accounts.payeeName == accounts.payeeName &&
                   again.accounts.cardNumber == accounts.cardNumber);
    }
    FUZZ_CHECK(accounts.destination().empty() ==
               (!accounts.hasAlipay() && !accounts.hasBankCard()));

    // Amounts up to the largest the service reads: nine whole digits.
    const Fen fen = provider.ConsumeIntegralInRange<Fen>(0, Fen{999'999'999'99});
    FUZZ_CHECK(parseYuan(formatYuan(fen)) == fen);
    const std::string yuanText = provider.ConsumeRandomLengthString(32);
    if (const auto parsed = parseYuan(yuanText)) {
        FUZZ_CHECK(*parsed >= 0);
        FUZZ_CHECK(parseYuan(formatYuan(*parsed)) == parsed);
    }
    if (const auto whole = parseWholeYuan(yuanText)) {
        FUZZ_CHECK(*whole >= 100 && *whole % 100 == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    switch (provider.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
        checkRecommendation(provider);
        break;
    case 1:
        checkPages(provider);
        break;
    default:
        checkPayoutAndMoney(provider);
        break;
    }
    return 0;
}
