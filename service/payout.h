#pragma once
// The payout text a member sends with a withdrawal: items separated by "|", each a key, ":"
// and a value; "支付宝:ACCOUNT" and "储蓄卡:NAME CARDNUMBER".
#include <optional>
#include <string>
#include <string_view>

namespace velmora::service {

struct PayoutAccounts {
    std::string alipay;
    std::string payeeName;
    std::string cardNumber;

    bool hasAlipay() const { return !alipay.empty(); }
    bool hasBankCard() const { return !payeeName.empty() && !cardNumber.empty(); }
    // The item the money goes to: Alipay when both are given, as the client tells the member.
    std::string destination() const;
    // The accounts written back in the payout text format.
    std::string text() const;
};

PayoutAccounts readPayoutText(std::string_view utf8);

} // namespace velmora::service
