#pragma once
// The sentences and cell texts the window 我的彩票 shows, in one place.
#include "tickets/ticket_account.h"
#include "tickets/ticket_csv.h"
#include "tickets/ticket_entry.h"

#include <QString>

namespace velmora::tickets {

// What is wrong with an entry, as said at the field.
QString problemSentence(const TicketProblem& problem);
// "共 12 注 × 2 倍，金额 48 元"
QString betsAndCostText(std::int64_t bets, int multiple);
// "03 | 4 | 1 | 6 | 9 | 7 | 0123456789"
QString numbersCellText(const TicketNumbers& numbers);
// "一等奖1注 三等奖9注" with the multiple counted in, or "未中奖".
QString prizesCellText(const StoredTicket& stored);
// The fixed prize with the multiple, and "浮动奖金" when levels 1 or 2 were reached.
QString prizeMoneyCellText(const StoredTicket& stored);
// The status line after a check found new wins.
QString newWinsText(const std::vector<const StoredTicket*>& won);
// Import report: how many were kept, then each refused row by its line.
// "已导入 N 张，跳过重复 M 张" and the refused rows by line.
QString importReport(std::size_t kept, int skipped, const ImportResult& read);

// The honest account's lines.
QString checkedTicketsText(const TicketAccount& account);
QString spentText(const TicketAccount& account);
QString fixedWonText(const TicketAccount& account);
QString netText(const TicketAccount& account);
QString chanceText(const TicketAccount& account);
QString floatingText(const TicketAccount& account);

} // namespace velmora::tickets
