// What the user holds or owes, and the month's budget with its goals.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "app/assistant/assistant_phrasing.h"
#include "app/assistant/assistant_phrasing_internal.h"
#include "app/kit/unconvertible_notice.h"
#include "core/support/interface_texts.h"

namespace coffer {

using assistant_phrasing::joinedWith;
using assistant_phrasing::localized;

namespace {

// The pointer looks into `facts`, so it holds only while that object lives and its account list
// stays unchanged. An empty list gives null, which the single-card figures in balances() test
// before reading a field.
const AssistantAccountFact* firstOf(const AssistantBalances& facts) {
  return facts.accounts.empty() ? nullptr : &facts.accounts.front();
}

// The sum in the currency of the first amount (`fallback` when there are
// none); none when another currency is among them.
std::optional<Money> sumOf(const std::vector<Money>& amounts, const CurrencyCode& fallback) {
  // An empty list is still summed, in the fallback currency, instead of being reported as none.
  // Callers that want silence when there is nothing to add must test for emptiness themselves.
  const CurrencyCode currency = amounts.empty() ? fallback : amounts.front().currency;
  try {
    return Money::sum(amounts, currency);
  } catch (const MoneyError&) {
    // A MoneyError becomes an empty result, so the card loses one headline or note and its rows
    // still show.
    return std::nullopt;
  }
}

}  // namespace

// Built once on first call and handed out by reference. accountDetail() uses the list to decide
// when a row gets the card line, and the strings must match the figure names that balances()
// compares against.
const std::vector<std::string>& AssistantPhrasing::cardFigures() {
  static const std::vector<std::string> figures = {"owed",    "available",      "utilization",
                                                   "dueDate", "minimumPayment", "statementDate"};
  return figures;
}

// Picks the amount shown on an account's row. Figures without a test here, such as "netWorth",
// "cash", "utilization" and "dueDate", take the current balance. Most optional amounts fall back
// to it as well, so a loan listed under "owed" shows its balance.
Money AssistantPhrasing::accountFigure(const AssistantAccountFact& account,
                                       std::string_view figure) {
  if (figure == "owed") return account.owed.value_or(account.current);
  if (figure == "available") return account.available.value_or(account.current);
  // Missing pending money counts as zero in the account's own currency. Falling back to the
  // current balance would present the whole balance as pending.
  if (figure == "pending") return account.pending.value_or(Money::zero(account.current.currency));
  if (figure == "cleared") return account.cleared;
  if (figure == "onDate") return account.onDate.value_or(account.current);
  if (figure == "lastReconciled") return account.reconciledBalance.value_or(account.cleared);
  return account.current;
}

// The order of the tests decides the line. A card figure on an account with `owed` gets the card
// summary, "lastReconciled" gets the reconciliation, and the rest get pending money if there is
// some. An account without `owed` that is asked for a card figure falls through to the pending
// test.
std::optional<std::string> AssistantPhrasing::accountDetail(const AssistantAccountFact& account,
                                                            std::string_view figure) const {
  const auto& cards = cardFigures();
  if (account.owed && std::find(cards.begin(), cards.end(), figure) != cards.end()) {
    std::string text = localized("Owed {amount}", {{"amount", moneyText(*account.owed)}});
    // Each further part brings its own separator, so a missing one leaves no stray dot. With no
    // available credit the text goes straight from "Owed …" to "· due …".
    if (account.available) {
      text += " · " + localized("{amount} available", {{"amount", moneyText(*account.available)}});
    }
    if (account.dueDate) {
      text += " · " + localized("due {date}", {{"date", dateText(*account.dueDate)}});
    }
    return text;
  }
  if (figure == "lastReconciled") {
    if (!account.reconciledOn) return localized("Never reconciled");
    return localized("Reconciled {date}", {{"date", dateText(*account.reconciledOn)}});
  }
  // A pending amount of zero is treated like none, and the row then has no detail.
  if (account.pending && account.pending->minorUnits != 0) {
    return localized("{amount} pending", {{"amount", moneyText(*account.pending)}});
  }
  return std::nullopt;
}

// Rows come first, one for each account whatever the figure, then the headline and basis for the
// figure, then the notes. A new figure needs a branch here and, unless the current balance suits
// its rows, a test in accountFigure(). Unrecognized figures end in the last branch, which shows
// the total.
AssistantCardContent AssistantPhrasing::balances(const AssistantBalances& facts,
                                                 std::string_view figure,
                                                 const CurrencyCode& baseCurrency) const {
  AssistantCardContent content;
  content.link = AssistantLink::accounts();
  content.linkTitle = localized("Open Accounts");
  for (const auto& account : facts.accounts) {
    AssistantCardContent::Row row;
    row.id = account.id.uuidString();
    row.label = account.name;
    row.detail = accountDetail(account, figure);
    row.value = moneyText(accountFigure(account, figure));
    // 10,000 basis points are 100 percent. The test is strict, so a card exactly at its limit is
    // not flagged, while one at 10,050 (100.5 percent) is.
    row.isFlagged = account.utilizationBasisPoints && *account.utilizationBasisPoints > 10'000;
    row.link = AssistantLink::accounts();
    content.rows.push_back(std::move(row));
  }

  const AssistantAccountFact* first = firstOf(facts);
  // Passes absence through, so a missing amount leaves the headline unset and is not shown as
  // zero.
  const auto money = [this](const std::optional<Money>& amount) -> std::optional<std::string> {
    if (!amount) return std::nullopt;
    return moneyText(*amount);
  };
  // Adds up one amount across the accounts. An account lacking it is skipped, and if none has it
  // the sum is taken in the base currency. With amounts in both EUR and USD the result is none and
  // the card has no headline.
  const auto sum = [&](auto amountOf) -> std::optional<std::string> {
    std::vector<Money> amounts;
    for (const auto& account : facts.accounts) {
      if (auto amount = amountOf(account)) amounts.push_back(*amount);
    }
    return money(sumOf(amounts, baseCurrency));
  };

  if (figure == "netWorth") {
    content.headline = money(facts.netWorth);
    content.basis = localized("Everything you have less everything you owe");
    // The people shared with are counted but not listed: say how much.
    if (facts.withPeople && facts.withPeople->minorUnits != 0)
      content.notes.push_back(
          localized("It counts {amount} with the people you share with, not listed here.",
                    {{"amount", moneyText(*facts.withPeople)}}));
  } else if (figure == "netWorthChange") {
    // A change needs both ends in the same currency. Otherwise headline and basis stay unset,
    // while the rows and the note below still appear.
    if (facts.netWorth && facts.netWorthBefore &&
        facts.netWorth->currency == facts.netWorthBefore->currency) {
      // The difference of two 64-bit amounts can need 65 bits, so it is taken in 128 bits and
      // range-checked before it is narrowed. With 120,000 minor units now and 150,000 before, the
      // change is -30,000. A change outside the 64-bit range yields no headline.
      const __int128 change =
          static_cast<__int128>(facts.netWorth->minorUnits) - facts.netWorthBefore->minorUnits;
      if (change <= std::numeric_limits<std::int64_t>::max() &&
          change >= std::numeric_limits<std::int64_t>::min()) {
        content.headline =
            signedMoneyText(Money(static_cast<std::int64_t>(change), facts.netWorth->currency));
        // The sentence names the month compared against, so without that month the signed change
        // stands alone.
        if (facts.beforeMonth) {
          content.basis = localized("{now} now, against {before} at the end of {month}",
                                    {{"now", moneyText(*facts.netWorth)},
                                     {"before", moneyText(*facts.netWorthBefore)},
                                     {"month", monthText(*facts.beforeMonth)}});
        }
      }
    }
    // The rows are the accounts as they stand now; the people shared with
    // are in the net worth but not listed.
    if (facts.withPeople && facts.withPeople->minorUnits != 0)
      content.notes.push_back(
          localized("It counts {amount} with the people you share with, not listed here.",
                    {{"amount", moneyText(*facts.withPeople)}}));
  } else if (figure == "cash") {
    content.headline = money(facts.cash);
    content.basis = localized("In the accounts you can spend from");
  } else if (figure == "owed") {
    content.headline = sum([](const AssistantAccountFact& a) { return a.owed; });
    content.basis = localized("Owed on your cards");
    // Loans and other debts listed beside the cards are not card debt: say
    // what they owe.
    std::vector<Money> otherDebts;
    // Accounts with `owed` are already in the headline and would be counted twice. The rest
    // qualify as liabilities with a negative balance, which is turned into a positive debt:
    // -250,000 becomes 250,000. The lowest 64-bit value has no positive counterpart, so it is
    // excluded before the negation.
    for (const auto& account : facts.accounts)
      if (!account.owed && account.isLiability && account.current.minorUnits < 0 &&
          account.current.minorUnits != std::numeric_limits<std::int64_t>::min())
        otherDebts.emplace_back(-account.current.minorUnits, account.current.currency);
    // sumOf() accepts an empty list, so this test keeps the note away from users without other
    // debts. Debts in several currencies have no single sum, and then the note is left out too.
    if (!otherDebts.empty())
      if (const auto owedElsewhere = sumOf(otherDebts, baseCurrency))
        content.notes.push_back(
            localized("Besides your cards, you owe {amount} on loans and other debts.",
                      {{"amount", moneyText(*owedElsewhere)}}));
  } else if (figure == "available") {
    // From here through "statementDate" the headline and basis describe the first account only,
    // although the rows list them all. The order of `facts.accounts` therefore decides which card
    // is answered for.
    content.headline = first ? money(first->available) : std::nullopt;
    if (first && first->creditLimit) {
      content.basis = localized("Credit left of a limit of {amount}",
                                {{"amount", moneyText(*first->creditLimit)}});
    }
  } else if (figure == "utilization") {
    if (first && first->utilizationBasisPoints)
      content.headline = percentText(*first->utilizationBasisPoints, false);
    content.basis = localized("Share of the limit in use");
  } else if (figure == "dueDate") {
    if (first && first->dueDate) content.headline = dateText(*first->dueDate);
    // This branch and "minimumPayment" mirror each other: the headline of one is the basis of the
    // other, and either half may be missing on its own.
    if (first && first->minimumPayment) {
      content.basis =
          localized("Minimum payment {amount}", {{"amount", moneyText(*first->minimumPayment)}});
    }
  } else if (figure == "minimumPayment") {
    content.headline = first ? money(first->minimumPayment) : std::nullopt;
    if (first && first->dueDate)
      content.basis = localized("Due on {date}", {{"date", dateText(*first->dueDate)}});
  } else if (figure == "statementDate") {
    if (first && first->statementDate) content.headline = dateText(*first->statementDate);
    content.basis = localized("The next statement closes");
  } else if (figure == "pending") {
    content.headline = sum([](const AssistantAccountFact& a) { return a.pending; });
    content.basis = localized("Recorded and not yet confirmed by the bank");
  } else if (figure == "cleared") {
    // `cleared` is always present, but `sum` tests each amount for presence, so it is wrapped in
    // an optional. Every account therefore takes part in this sum.
    content.headline =
        sum([](const AssistantAccountFact& a) { return std::optional<Money>(a.cleared); });
    content.basis = localized("Confirmed by the bank");
  } else if (figure == "onDate") {
    content.headline = money(facts.total);
    if (facts.on)
      content.basis = localized("At the close of {date}", {{"date", dateText(*facts.on)}});
  } else if (figure == "lastReconciled") {
    // The same words cover an empty account list and a first account without a reconciliation
    // date.
    content.headline = first && first->reconciledOn ? dateText(*first->reconciledOn)
                                                    : localized("Never reconciled");
    if (first && first->reconciledBalance) {
      content.basis = localized("The statement said {amount}",
                                {{"amount", moneyText(*first->reconciledBalance)}});
    }
  } else {
    content.headline = money(facts.total);
    const auto count = static_cast<std::int64_t>(facts.accounts.size());
    // One account needs no count, as its row says enough. An empty list does get the line, with a
    // count of 0.
    if (count != 1) {
      content.basis = localized("{count, plural, one {In # account} other {In # accounts}}",
                                {{"count", count}});
    }
    // Net worth is added only beside a total of two or more accounts, and only in this fallback
    // branch.
    if (facts.netWorth && count >= 2) {
      content.notes.push_back(
          localized("Net worth {amount}", {{"amount", moneyText(*facts.netWorth)}}));
    }
  }

  // Placed after the figure branches so that it applies to whichever one ran.
  if (!facts.unconvertible.empty()) {
    content.notes.push_back(localized(
        "Amounts in {currencies} are left out: there is no exchange rate for them.",
        {{"currencies", kit::conjunctiveList(kit::sortedCurrencyTexts(facts.unconvertible))}}));
  }
  return content;
}

// The tests run from most to least specific. An unplanned row comes first because it has no plan
// to compare with. Pace comes before overspending, so a row already over still shows its
// projection when that was asked for.
std::string AssistantPhrasing::budgetRowDetail(const AssistantBudgetRow& row,
                                               std::string_view figure) const {
  if (row.isUnplanned)
    return localized("{amount} spent, no budget", {{"amount", moneyText(row.spent)}});
  if (figure == "pace" && row.projected) {
    return localized("{spent} so far, {projected} at this pace, of {planned}",
                     {{"spent", moneyText(row.spent)},
                      {"projected", moneyText(*row.projected)},
                      {"planned", moneyText(row.planned)}});
  }
  if (row.isOver) {
    // Turns the negative remainder into a positive excess: -1,500 becomes 1,500. The lowest 64-bit
    // value cannot be negated, so it is shown as the highest one, a single minor unit short.
    const std::int64_t units = row.remaining.minorUnits;
    const Money over(units == std::numeric_limits<std::int64_t>::min()
                         ? std::numeric_limits<std::int64_t>::max()
                         : (units < 0 ? -units : units),
                     row.remaining.currency);
    return localized("Over by {over}: {spent} of {planned}", {{"over", moneyText(over)},
                                                              {"spent", moneyText(row.spent)},
                                                              {"planned", moneyText(row.planned)}});
  }
  return localized("{spent} of {planned}",
                   {{"spent", moneyText(row.spent)}, {"planned", moneyText(row.planned)}});
}

// The switch has no default, so a new TargetStatus value needs its own case here, and a decision
// in targetRow() and in the goal count of budget().
std::string AssistantPhrasing::targetStatusText(const AssistantTargetRow& target) const {
  std::string word;
  switch (target.status) {
    case TargetStatus::met:
      word = localized("Met");
      break;
    case TargetStatus::onTrack:
      word = localized("On track");
      break;
    case TargetStatus::behind:
      word = localized("Behind");
      break;
    case TargetStatus::missed:
      word = localized("Missed");
      break;
    case TargetStatus::exceeded:
      word = localized("Over the cap");
      break;
  }
  // The amount still needed is added whatever the status is; zero or less leaves the status word
  // alone.
  if (target.neededThisMonth.minorUnits > 0) {
    return localized("{status} · {amount} needed this month",
                     {{"status", word}, {"amount", moneyText(target.neededThisMonth)}});
  }
  return word;
}

AssistantCardContent::Row AssistantPhrasing::targetRow(const AssistantTargetRow& target) const {
  AssistantCardContent::Row row;
  row.id = target.categoryID.uuidString();
  row.label = target.name;
  row.detail = targetStatusText(target);
  row.value = percentText(target.progressBasisPoints, false);
  // These three statuses are the complement of the two that budget() counts as on track, so
  // flagged rows and the headline count add up to all goals. Change both places together.
  row.isFlagged = target.status == TargetStatus::behind || target.status == TargetStatus::missed ||
                  target.status == TargetStatus::exceeded;
  row.link = AssistantLink::budget();
  return row;
}

// "targets" lists goals and returns early. The other figures differ in headline and basis but
// share the assignment note and one row per budget category.
AssistantCardContent AssistantPhrasing::budget(const AssistantBudget& facts,
                                               std::string_view figure) const {
  AssistantCardContent content;
  content.link = AssistantLink::budget();
  content.linkTitle = localized("Open Budget");
  if (figure == "targets") {
    std::int64_t onTrack = 0;
    for (const auto& target : facts.targets) {
      // A goal already met counts as on track. With two met, one on track and two behind, the
      // headline reads "3 of 5"; with no goals it reads "0 of 0".
      if (target.status == TargetStatus::met || target.status == TargetStatus::onTrack) ++onTrack;
      content.rows.push_back(targetRow(target));
    }
    content.headline =
        localized("{count} of {total}",
                  {{"count", onTrack}, {"total", static_cast<std::int64_t>(facts.targets.size())}});
    content.basis = localized("Goals on track");
    // Returning here keeps the category rows and the "Left to assign" note off the goals card.
    return content;
  }

  // Taking a pointer to a member lets one counter serve both `isOver` and `isUnplanned`. Only the
  // headline is filtered this way; the rows below still list each category.
  const auto rowsWhere = [&](bool AssistantBudgetRow::*flag) {
    return static_cast<std::int64_t>(std::count_if(facts.rows.begin(), facts.rows.end(),
                                                   [flag](const auto& row) { return row.*flag; }));
  };
  if (figure == "toBeBudgeted") {
    if (facts.toBeBudgeted) content.headline = moneyText(*facts.toBeBudgeted);
    content.basis = localized("Not yet given to a category");
  } else if (figure == "over") {
    content.headline = localized("{count, plural, one {# category} other {# categories}}",
                                 {{"count", rowsWhere(&AssistantBudgetRow::isOver)}});
    content.basis = localized("Over their budget");
  } else if (figure == "unplanned") {
    content.headline = localized("{count, plural, one {# category} other {# categories}}",
                                 {{"count", rowsWhere(&AssistantBudgetRow::isUnplanned)}});
    content.basis = localized("Spending in categories with no budget");
  } else if (figure == "spent") {
    content.headline = moneyText(facts.spent);
    content.basis = localized("Spent of {amount} planned", {{"amount", moneyText(facts.planned)}});
  } else if (figure == "planned") {
    content.headline = moneyText(facts.planned);
    content.basis =
        localized("Planned, {amount} spent so far", {{"amount", moneyText(facts.spent)}});
  } else if (figure == "pace") {
    // Without a projection the headline stays unset, but the basis and the note below are still
    // given.
    if (facts.projectedSpent) content.headline = moneyText(*facts.projectedSpent);
    content.basis = localized(
        "At this pace, by the end of the month: {amount} spent in {elapsed} of {days} days",
        {{"amount", moneyText(facts.spent)},
         {"elapsed", facts.elapsedDays},
         {"days", facts.daysInMonth}});
    content.notes.push_back(
        localized("This is a pace, not a forecast: it assumes the rest of the month goes like "
                  "the days so far."));
  } else if (facts.remaining.minorUnits < 0 &&
             facts.remaining.minorUnits != std::numeric_limits<std::int64_t>::min()) {
    // Nothing is left: say by how much it is already overspent.
    content.headline = localized(
        "Over by {amount}",
        {{"amount", moneyText(Money(-facts.remaining.minorUnits, facts.remaining.currency))}});
    content.basis =
        localized("{spent} spent of {planned}",
                  {{"spent", moneyText(facts.spent)}, {"planned", moneyText(facts.planned)}});
  } else {
    // Reached with money left or exactly none. The lowest 64-bit remainder also lands here, since
    // the branch above would have to negate it, and is shown with its sign. For an ordinary
    // overspend, such as 62,000 spent of 50,000 planned, the branch above says "Over by" 12,000.
    content.headline = moneyText(facts.remaining);
    content.basis =
        localized("Left of {planned}, {spent} spent",
                  {{"planned", moneyText(facts.planned)}, {"spent", moneyText(facts.spent)}});
  }
  // Skipped for "toBeBudgeted", whose headline already gives this amount, and when nothing remains
  // to be assigned. A negative amount is shown as well.
  if (facts.toBeBudgeted && facts.toBeBudgeted->minorUnits != 0 && figure != "toBeBudgeted") {
    content.notes.push_back(
        localized("Left to assign: {amount}", {{"amount", moneyText(*facts.toBeBudgeted)}}));
  }

  for (const auto& budgetRow : facts.rows) {
    AssistantCardContent::Row row;
    row.id = budgetRow.categoryID.uuidString();
    row.label = budgetRow.name;
    row.detail = budgetRowDetail(budgetRow, figure);
    if (figure == "pace") {
      // A category without a projection shows what was spent so far, so its row still has a value.
      row.value = moneyText(budgetRow.projected.value_or(budgetRow.spent));
    } else if (figure == "spent") {
      row.value = moneyText(budgetRow.spent);
    } else {
      row.value = moneyText(budgetRow.remaining);
    }
    // Under "pace" a row is flagged before it is over, once its projection passes the plan. With
    // 30,000 planned, 20,000 spent and 40,000 projected, it is flagged here but not under "spent".
    row.isFlagged = budgetRow.isOver || (figure == "pace" && budgetRow.projected &&
                                         *budgetRow.projected > budgetRow.planned);
    row.link = AssistantLink::budget();
    content.rows.push_back(std::move(row));
  }
  return content;
}

}  // namespace coffer
