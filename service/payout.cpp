/*
 * Reads a member's payout text into PayoutAccounts and writes accounts back in the same format.
 * readPayoutText splits the text at '|' and each item at its first ':'. It keeps the first value
 * of each of the two known keys and ignores other items. A bank card value goes through
 * readBankCard, whose refusal ends the reading at once with empty accounts. destination() picks
 * the one account the money goes to, while text() writes both.
 */
#include "service/payout.h"

#include "protocol/text_split.h"
#include "service/text_rules.h"

#include <algorithm>

namespace velmora::service {

namespace {
constexpr std::string_view alipayKey = "支付宝";
constexpr std::string_view bankCardKey = "储蓄卡";
// Limits on the card number once its spaces are removed.
constexpr std::size_t minCardDigits = 12;
constexpr std::size_t maxCardDigits = 23;

constexpr const char* noAccount = "请填写支付宝账号，或完整填写收款人姓名和储蓄卡卡号";
constexpr const char* badCardNumber = "储蓄卡卡号应为12到23位数字，请核对后重新填写";
constexpr const char* noPayeeName = "请在储蓄卡卡号前填写收款人姓名";
constexpr const char* spaceInPayeeName = "收款人姓名不能含有空格，请重新填写";

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Strips spaces only at both ends; a text of nothing but spaces gives an empty view.
std::string_view trimSpaces(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Reads "NAME 6222 0200 1122 3344" into the accounts, or says why it cannot.
std::string readBankCard(std::string_view value, PayoutAccounts& accounts) {
    std::string digits;
    std::size_t nameEnd = value.size();
    // Take all-digit groups from the end for as long as they last.
    while (nameEnd > 0) {
        // Skips the spaces before the current end. If only spaces remain, there is no name part.
        const auto lastKept = value.find_last_not_of(' ', nameEnd - 1);
        if (lastKept == std::string_view::npos) {
            nameEnd = 0;
            break;
        }
        const std::size_t groupEnd = lastKept + 1;
        // The group runs back to the previous space, or to the start of the value.
        const auto space = value.find_last_of(' ', lastKept);
        const std::size_t groupStart = space == std::string_view::npos ? 0 : space + 1;
        const std::string_view group = value.substr(groupStart, groupEnd - groupStart);
        // The first non-digit group from the end is the last word of the name. For "WANG 6222 0200
        // 1122 3344" the walk stops at WANG with 16 digits collected.
        if (!allDigits(group)) {
            nameEnd = groupEnd;
            break;
        }
        // Groups are read back to front, so each one goes in front of the digits already taken.
        digits.insert(0, group);
        nameEnd = groupStart;
    }
    // The number is checked before the name, so a value with too few digits is refused for its
    // number even when the name is missing too.
    if (digits.size() < minCardDigits || digits.size() > maxCardDigits) {
        return badCardNumber;
    }
    const std::string_view name = trimSpaces(value.substr(0, nameEnd));
    if (name.empty()) {
        return noPayeeName;
    }
    // A space in what remains means more than one word stands before the digits, as in "A B 6222
    // 0200 1122 3344".
    if (name.find(' ') != std::string_view::npos) {
        return spaceInPayeeName;
    }
    // The accounts are written only once both checks pass.
    accounts.payeeName = name;
    accounts.cardNumber = std::move(digits);
    return {};
}

} // namespace

std::string PayoutAccounts::destination() const {
    if (hasAlipay()) {
        // The first account wins when both are present; with no account the result is empty.
        return std::string(alipayKey) + ":" + alipay;
    }
    if (hasBankCard()) {
        return std::string(bankCardKey) + ":" + payeeName + " " + cardNumber;
    }
    return {};
}

std::string PayoutAccounts::text() const {
    std::string text;
    if (hasAlipay()) {
        text += std::string(alipayKey) + ":" + alipay;
    }
    // The separator is written even when one side is empty, so a card alone gives a text that
    // starts with "|".
    text += "|";
    if (hasBankCard()) {
        text += std::string(bankCardKey) + ":" + payeeName + " " + cardNumber;
    }
    return text;
}

PayoutReading readPayoutText(std::string_view utf8) {
    PayoutReading reading;
    bool alipaySeen = false;
    bool bankCardSeen = false;
    for (const std::string_view item : splitPieces(utf8, '|', ByteEncoding::utf8)) {
        const auto colon = item.find(':');
        // Items without a colon are skipped, and so are unknown keys.
        if (colon == std::string_view::npos) {
            continue;
        }
        const std::string_view key = item.substr(0, colon);
        const std::string_view value = item.substr(colon + 1);
        if (key == alipayKey && !alipaySeen) {
            alipaySeen = true;
            // The value keeps everything after the first colon, including any further colons.
            reading.accounts.alipay = value;
        } else if (key == bankCardKey && !bankCardSeen) {
            bankCardSeen = true;
            if (std::string refusal = readBankCard(value, reading.accounts); !refusal.empty()) {
                return {{}, std::move(refusal)};
            }
        }
    }
    // After all items, the text is refused if neither account was found.
    if (!reading.accounts.hasAlipay() && !reading.accounts.hasBankCard()) {
        return {{}, noAccount};
    }
    return reading;
}

} // namespace velmora::service
