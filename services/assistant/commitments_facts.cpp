#include "services/assistant/commitments_facts.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/rules/commitment_cost.h"
#include "db/repositories/sql_fx_repository.h"
#include "db/repositories/sql_payee_repository.h"
#include "db/repositories/sql_schedule_repository.h"
#include "services/assistant/facts_internal.h"
#include "services/assistant/subscriptions_facts.h"
#include "services/rates/currency_converter.h"

namespace coffer {

namespace {

using Item = AssistantCommitmentItem;
using Kind = AssistantCommitmentsKind;

bool isNarrowedTo(const ScheduledTransaction& s, const std::set<Uuid>& narrowedTo) {
  if (narrowedTo.empty() || narrowedTo.contains(s.id)) return true;
  if (s.template_.payeeID && narrowedTo.contains(*s.template_.payeeID)) return true;
  return std::ranges::any_of(s.template_.entries, [&](const Entry& e) {
    return e.categoryID && narrowedTo.contains(*e.categoryID);
  });
}

Item scheduledItem(const ScheduledTransaction& s, const CalendarDate& date,
                   std::optional<Money> amount) {
  const auto signedAmount = s.amount();
  return Item{.scheduleID = s.id,
              .payeeID = s.template_.payeeID,
              .name = s.name,
              .date = date,
              .amount = std::move(amount),
              .isIncome = signedAmount && signedAmount->minorUnits > 0,
              .source = Item::Source::scheduled};
}

Item detectedItem(const SubscriptionCandidate& c,
                  const std::unordered_map<Uuid, std::string>& names, Money amount) {
  auto name = names.find(c.payeeID);
  return Item{.payeeID = c.payeeID,
              .name = name == names.end() ? std::string() : name->second,
              .date = c.nextExpected,
              .amount = std::move(amount),
              .source = Item::Source::detected};
}

std::optional<Money> sizeOf(const ScheduledTransaction& s) {
  auto amount = s.amount();
  if (!amount) return std::nullopt;
  return Item::magnitude(*amount);
}

// Counted in the monthly figures: due again, and money going out (or none).
bool costsMonthly(const ScheduledTransaction& s) {
  auto amount = s.amount();
  return s.nextDueDate().has_value() && (!amount || amount->minorUnits <= 0);
}

}  // namespace

AssistantAnswer commitmentsFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                                 AssistantCommitmentsKind kind, const CalendarDate& through,
                                 const std::set<Uuid>& narrowedTo) {
  const CalendarDate& today = plan.query.today;
  const CurrencyCode& currency = plan.query.currency;
  const std::vector<ScheduledTransaction> schedules =
      SqlScheduleRepository(answerer.database).schedules();
  std::vector<SubscriptionCandidate> detected =
      detectSubscriptions(today, currency, schedules, answerer.database);
  std::erase_if(detected, [](const SubscriptionCandidate& c) { return c.isDormant; });
  std::unordered_map<Uuid, std::string> names;
  for (const Payee& payee : SqlPayeeRepository(answerer.database).payees())
    names.emplace(payee.id, payee.name);

  std::vector<ScheduledTransaction> commitments;
  for (const ScheduledTransaction& s : schedules)
    if (!s.isPaused && !s.template_.isTransfer() && isNarrowedTo(s, narrowedTo))
      commitments.push_back(s);
  if (!narrowedTo.empty())
    std::erase_if(detected, [&](const SubscriptionCandidate& c) {
      return !narrowedTo.contains(c.payeeID) &&
             !(c.categoryID && narrowedTo.contains(*c.categoryID));
    });

  std::vector<Item> items;
  switch (kind) {
    case Kind::upcoming:
      for (const ScheduledTransaction& s : commitments)
        for (const CalendarDate& date : s.dueDates(today, through))
          items.push_back(scheduledItem(s, date, sizeOf(s)));
      for (const SubscriptionCandidate& c : detected)
        if (today <= c.nextExpected && c.nextExpected <= through)
          items.push_back(detectedItem(c, names, c.amount));
      break;
    case Kind::overdue:
      for (const ScheduledTransaction& s : commitments) {
        const auto due = s.upcomingDueDates(today);
        if (due.empty()) continue;
        Item item = scheduledItem(s, due.front(), sizeOf(s));
        item.overdue = static_cast<std::int64_t>(due.size());
        items.push_back(std::move(item));
      }
      break;
    case Kind::committed:
    case Kind::committedYearly: {
      const std::int64_t factor = kind == Kind::committed ? 1 : 12;
      for (const ScheduledTransaction& s : commitments) {
        const auto next = s.nextDueDate();
        const auto amount = s.amount();
        if (!next || !amount || amount->minorUnits > 0) continue;
        const Money monthly = s.recurrence.monthlyEquivalent(Item::magnitude(*amount));
        items.push_back(scheduledItem(s, *next, monthly.multiplied(factor, 1)));
      }
      for (const SubscriptionCandidate& c : detected)
        items.push_back(detectedItem(c, names, c.monthlyCost().multiplied(factor, 1)));
      break;
    }
  }

  // Each amount in the query's currency at its item's date; nothing when no
  // rate serves it.
  CurrencyRollup::Reach reach;
  for (const Item& item : items)
    if (item.amount && item.amount->currency != currency)
      reach.include(item.amount->currency, item.date);
  const RateTable rates = SqlFXRepository(answerer.database).ratesWithin(currency, reach);
  CurrencyCodeSet unconvertible;
  std::vector<std::pair<Item, std::optional<Money>>> converted;
  converted.reserve(items.size());
  for (Item& item : items) {
    std::optional<Money> inCurrency;
    if (item.amount && item.amount->currency == currency) {
      inCurrency = item.amount;
    } else if (item.amount) {
      const auto rollup = detail::rolledUp(rates, {*item.amount}, item.date);
      if (rollup.unconvertible.empty())
        inCurrency = rollup.total;
      else
        unconvertible.insert(rollup.unconvertible.begin(), rollup.unconvertible.end());
    }
    converted.emplace_back(std::move(item), std::move(inCurrency));
  }

  using Pair = std::pair<Item, std::optional<Money>>;
  if (kind == Kind::upcoming || kind == Kind::overdue) {
    std::stable_sort(converted.begin(), converted.end(), [](const Pair& a, const Pair& b) {
      if (a.first.date != b.first.date) return a.first.date < b.first.date;
      return detail::nameLess(a.first.name, b.first.name);
    });
  } else {
    auto minor = [](const Pair& p) { return p.second ? p.second->minorUnits : 0; };
    std::stable_sort(converted.begin(), converted.end(), [&](const Pair& a, const Pair& b) {
      if (minor(a) != minor(b)) return minor(a) > minor(b);
      return detail::nameLess(a.first.name, b.first.name);
    });
  }

  std::vector<Money> out, in;
  for (const auto& [item, amount] : converted)
    if (amount) (item.isIncome ? in : out).push_back(*amount);

  AssistantCommitments facts{.kind = kind,
                             .through = through,
                             .totalOut = Money::sum(out, currency),
                             .totalIn = Money::sum(in, currency)};
  try {
    facts.monthly = CommitmentCost::monthly(commitments, detected, currency);
  } catch (const MoneyError&) {
    facts.monthly = std::nullopt;
  }
  facts.counted =
      static_cast<std::int64_t>(detected.size()) + std::ranges::count_if(commitments, costsMonthly);
  facts.items.reserve(converted.size());
  for (auto& pair : converted) facts.items.push_back(std::move(pair.first));
  const std::int64_t hidden = detail::cutToLimit(facts.items, assistantListedCount(plan.top));

  AssistantAnswer answer = AssistantAnswer::of(plan, std::move(facts));
  answer.hiddenRows = hidden;
  answer.unconvertible = std::move(unconvertible);
  return answer;
}

}  // namespace coffer
