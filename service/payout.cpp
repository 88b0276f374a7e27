#include "service/payout.h"

namespace velmora::service {

namespace {
constexpr std::string_view alipayKey = "支付宝";
constexpr std::string_view bankCardKey = "储蓄卡";
} // namespace

std::string PayoutAccounts::destination() const {
    if (hasAlipay()) {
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
    text += "|";
    if (hasBankCard()) {
        text += std::string(bankCardKey) + ":" + payeeName + " " + cardNumber;
    }
    return text;
}

PayoutAccounts readPayoutText(std::string_view utf8) {
    PayoutAccounts accounts;
    std::size_t start = 0;
    while (start <= utf8.size()) {
        const auto end = utf8.find('|', start);
        const std::string_view item = utf8.substr(start, end - start);
        const auto colon = item.find(':');
        if (colon != std::string_view::npos) {
            const std::string_view key = item.substr(0, colon);
            std::string_view value = item.substr(colon + 1);
            value = value.substr(0, value.find(':'));
            if (key == alipayKey && accounts.alipay.empty()) {
                accounts.alipay = value;
            } else if (key == bankCardKey && accounts.payeeName.empty()) {
                const auto space = value.find(' ');
                if (space != std::string_view::npos) {
                    accounts.payeeName = value.substr(0, space);
                    const std::string_view rest = value.substr(space + 1);
                    accounts.cardNumber = rest.substr(0, rest.find(' '));
                }
            }
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    if (accounts.payeeName.empty() || accounts.cardNumber.empty()) {
        accounts.payeeName.clear();
        accounts.cardNumber.clear();
    }
    return accounts;
}

} // namespace velmora::service
