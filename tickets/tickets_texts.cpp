/*
 * Builds the Chinese texts the tickets window shows: entry problems, bets and cost, list cells,
 * new wins, import reports and account lines. Each function only formats the values it is given;
 * it stores nothing and calls no other state. Bets and fixed prize money are multiplied by the
 * ticket's multiple here.
 */
#include "tickets/tickets_texts.h"

#include "tickets/game_numbers.h"
#include "tickets/prize_table.h"

#include <QStringList>

namespace velmora::tickets {

namespace {

// Indexed by prize level minus one.
const QStringList levelNames = {QStringLiteral("一等奖"), QStringLiteral("二等奖"),
                                QStringLiteral("三等奖"), QStringLiteral("四等奖"),
                                QStringLiteral("五等奖"), QStringLiteral("六等奖")};

// An import report lists at most this many refused lines, then an ellipsis.
constexpr std::size_t refusalsListed = 20;

QString number(std::int64_t n) {
    return QString::number(n);
}

// tooFewColumns breaks out to the shared text after the switch. A problem reason with no problem
// attached gives empty text.
QString reasonText(const ImportRefusal& refusal) {
    switch (refusal.reason) {
    case ImportRefusal::Reason::problem:
        return refusal.problem ? problemSentence(*refusal.problem) : QString();
    case ImportRefusal::Reason::tooFewColumns:
        break;
    case ImportRefusal::Reason::unreadable:
        return QStringLiteral("无法读取这一行（引号没有闭合，或行过长）");
    }
    return QStringLiteral("列数不足，应有期号、第1位到第7位和倍数");
}

} // namespace

// position and largest are inserted with a single arg call. A kind not listed gives empty text.
QString problemSentence(const TicketProblem& problem) {
    const QString position = QString::number(problem.position);
    switch (problem.kind) {
    case TicketProblem::Kind::periodMalformed:
        return QStringLiteral("期号应为5位数字，如25029");
    case TicketProblem::Kind::periodDrawn:
        return QStringLiteral("这一期已经开奖，新彩票请填写还未开奖的期号");
    case TicketProblem::Kind::positionEmpty:
        return QStringLiteral("第%1位没有号码，请填写0到%2中的一个或几个数字")
            .arg(position, QString::number(problem.largest));
    case TicketProblem::Kind::positionNotDigit:
        return QStringLiteral("第%1位只能填写数字0到%2").arg(position, QString::number(problem.largest));
    case TicketProblem::Kind::positionOutOfRange:
        return QStringLiteral("第%1位的号码只能是0到%2，两位数的号码之间用逗号分开，如1,10,14")
            .arg(position, QString::number(problem.largest));
    case TicketProblem::Kind::positionRepeated:
        return QStringLiteral("第%1位的数字%2重复了")
            .arg(position, QString::number(numberOfCode(problem.digit)));
    case TicketProblem::Kind::multipleOutOfRange:
        return QStringLiteral("倍数应为1到99之间的整数");
    }
    return {};
}

// Cost is bets × yuanPerBet × multiple, computed in 64 bits: 3 bets at multiple 2 cost 6 ×
// yuanPerBet yuan.
QString betsAndCostText(std::int64_t bets, int multiple) {
    return QStringLiteral("共 %1 注 × %2 倍，金额 %3 元")
        .arg(number(bets), number(multiple), number(bets * yuanPerBet * multiple));
}

QString numbersCellText(const TicketNumbers& numbers) {
    QStringList groups;
    for (const std::string& digits : numbers) {
        groups << QString::fromLatin1(groupText(digits));
    }
    return groups.join(QStringLiteral(" | "));
}

// Each level's bets are scaled by the multiple, and levels with no bets are left out. Example: one
// level-5 bet at multiple 3 gives 五等奖3注.
QString prizesCellText(const StoredTicket& stored) {
    if (!stored.checked()) {
        return QStringLiteral("未开奖");
    }
    QStringList parts;
    for (int level = 1; level <= prizeLevelCount; ++level) {
        if (const std::int64_t bets = stored.prizes.at(level) * stored.ticket.multiple) {
            parts << levelNames[level - 1] + number(bets) + QStringLiteral("注");
        }
    }
    return parts.isEmpty() ? QStringLiteral("未中奖") : parts.join(QLatin1Char(' '));
}

// Fixed yuan is scaled by the multiple. Floating bets add 浮动奖金, and the text is that phrase alone
// when the fixed sum is 0.
QString prizeMoneyCellText(const StoredTicket& stored) {
    if (!stored.checked()) {
        return {};
    }
    const std::int64_t fixed = stored.prizes.fixedYuan() * stored.ticket.multiple;
    if (stored.prizes.floatingBets() == 0) {
        return number(fixed);
    }
    return fixed == 0 ? QStringLiteral("浮动奖金") : number(fixed) + QStringLiteral(" + 浮动奖金");
}

QString newWinsText(const std::vector<const StoredTicket*>& won) {
    QStringList parts;
    for (const StoredTicket* stored : won) {
        parts << QStringLiteral("第%1期 %2")
                     .arg(QString::fromLatin1(stored->ticket.period), prizesCellText(*stored));
    }
    return QStringLiteral("恭喜！新开奖的彩票中奖了：") + parts.join(QStringLiteral("；"));
}

// refused can hold fewer entries than refusedCount, so the loop is bounded by both. The ellipsis
// marks refused lines beyond refusalsListed.
QString importReport(std::size_t kept, int skipped, const ImportResult& read) {
    QString report = QStringLiteral("已导入 %1 张，跳过重复 %2 张。").arg(kept).arg(skipped);
    if (read.rowLimitReached) {
        report += QStringLiteral("\n文件超过 %1 行，其后的行没有读取。").arg(importRowLimit);
    }
    const std::vector<ImportRefusal>& refused = read.refused;
    if (read.refusedCount == 0) {
        return report;
    }
    report += QStringLiteral("\n以下 %1 行没有导入：").arg(read.refusedCount);
    for (std::size_t i = 0; i < refused.size() && i < refusalsListed; ++i) {
        report += QStringLiteral("\n第%1行：%2").arg(refused[i].line).arg(reasonText(refused[i]));
    }
    if (read.refusedCount > refusalsListed) {
        report += QStringLiteral("\n……");
    }
    return report;
}

QString checkedTicketsText(const TicketAccount& account) {
    return QStringLiteral("已开奖彩票 %1 张，共 %2 注")
        .arg(number(account.checkedTickets), number(account.betsPlayed));
}

QString spentText(const TicketAccount& account) {
    return QStringLiteral("投入 %1 元").arg(number(account.spentYuan));
}

QString fixedWonText(const TicketAccount& account) {
    return QStringLiteral("固定奖金 %1 元").arg(number(account.fixedWonYuan));
}

QString netText(const TicketAccount& account) {
    return QStringLiteral("净收益 %1 元").arg(number(account.netYuan()));
}

QString chanceText(const TicketAccount& account) {
    return QStringLiteral("同样的投注单凭概率，固定奖金期望为 %1 元（每注2元期望 %2 元）")
        .arg(QString::fromLatin1(yuanText(account.expectedFixedFen)),
             QString::fromLatin1(expectedFixedPerBetText(account.game)));
}

// Empty when there are no floating bets, so the label shows nothing.
QString floatingText(const TicketAccount& account) {
    if (account.floatingBets == 0) {
        return {};
    }
    return QStringLiteral("另中一等奖或二等奖 %1 注，奖金浮动，未计入以上金额")
        .arg(number(account.floatingBets));
}

} // namespace velmora::tickets
