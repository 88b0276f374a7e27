#pragma once
// The payout text a member sends with a withdrawal: items separated by "|", each a key, ":"
// and a value; "支付宝:ACCOUNT" and "储蓄卡:NAME CARDNUMBER".
#include <string>
#include <string_view>

namespace velmora::service {

struct PayoutAccounts {
    std::string alipay;
    std::string payeeName;
    std::string cardNumber; // digits only

    bool hasAlipay() const { return !alipay.empty(); }
    bool hasBankCard() const { return !payeeName.empty() && !cardNumber.empty(); }
    // The item the money goes to: Alipay when both are given, as the client tells the member.
    std::string destination() const;
    // The accounts written back in the payout text format, which the client splits again into
    // name and card number at their one space.
    std::string text() const;
};

// The accounts of a payout text, or why they cannot be paid to.
struct PayoutReading {
    PayoutAccounts accounts;
    // For the member, in UTF-8; empty when the text can be paid to.
    std::string refusal;
};

// The first item of each key counts. An Alipay account is the whole value, ":" included.
// A bank card value is the payee name and the card number: the number is the trailing run of
// space-separated all-digit groups, 12 to 23 digits in all, kept without its spaces; the name is
// what stands before it and holds no space. A bank card value that does not read so is refused
// with its reason, even beside an Alipay account: the member filled both boxes and would
// otherwise find a different card kept. No account at all is refused too.
PayoutReading readPayoutText(std::string_view utf8);

} // namespace velmora::service
