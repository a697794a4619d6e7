// The words of the assistant: an answer, a refusal or a suggestion turned
// into the texts of the Ask window's cards, on the device, in the interface
// language. A plain value of the day the texts are written for and whether
// amounts are hidden; every operation is a pure function of its arguments,
// those two fields and the interface language.
//
// Money, rates and percentages (at most one fraction digit) take the
// interface's one amount form (app/kit/amount_format.h), money masked to the
// currency alone while amounts are hidden; dates, months and lists follow
// the interface locale too.
// Amounts grouped from the category side come with spending positive: an
// amount "for the subject" is negated for income and the balance, so that
// income and savings read as positive amounts.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/assistant/assistant_card_content.h"
#include "core/assistant/assistant_outcome.h"
#include "core/assistant/assistant_plan.h"
#include "core/assistant/balance_facts.h"
#include "core/assistant/commitment_facts.h"
#include "core/assistant/ledger_facts.h"
#include "core/assistant/movement_facts.h"
#include "core/assistant/price_facts.h"
#include "core/assistant/suggestions.h"
#include "core/dates/calendar_date.h"
#include "core/dates/date_window.h"
#include "core/ledger/ledger_flow.h"
#include "core/money/exchange_rate.h"
#include "core/money/money.h"
#include "core/receipts/product.h"
#include "core/reports/grouped_query.h"
#include "core/search/transaction_filter.h"
#include "core/statistics/evidence.h"
#include "services/assistant/assistant_answer.h"
#include "services/reports/grouped_statistics.h"

namespace coffer {

struct AssistantPhrasing {
  CalendarDate today;
  bool hidesAmounts = false;

  // The mark of a row value that is missing.
  static constexpr std::string_view kMissing = "\u2013";

  // Text conventions.
  std::string moneyText(const Money& money) const;
  // The absolute amount with "+" above zero and "-" below; the sign stays
  // while amounts are hidden.
  std::string signedMoneyText(const Money& money) const;
  // Basis points as a percentage, "-" below zero and, when `signed`, "+"
  // above it.
  std::string percentText(std::int64_t basisPoints, bool isSigned) const;
  std::string shareText(const Measured<std::int64_t>& share) const;
  // The change from `previous` (never 0) to `current` in whole percent,
  // "+" from one basis point up; "—" when the change does not fit.
  std::string changeText(std::int64_t previous, std::int64_t current) const;
  static std::string withUnit(std::string text, const std::optional<PackageUnit>& unit);
  std::optional<std::string> medianText(const GroupedRow& row) const;
  std::string dateText(const CalendarDate& date) const;
  std::string monthText(const YearMonth& month) const;
  // "N transactions".
  static std::string transactionsText(std::int64_t count);

  // A grouped-statistics answer.
  std::string figure(const AssistantAnswer& answer) const;
  std::string basis(const AssistantAnswer& answer) const;
  std::optional<std::string> previousComparison(const AssistantAnswer& answer) const;
  std::string rowValue(const GroupedRow& row, const AssistantAnswer& answer) const;
  std::string rowDetail(const GroupedRow& row, const AssistantAnswer& answer) const;

  // The sentence of a refusal; empty for a plan and a how-to question.
  std::string decline(const AssistantOutcome& outcome) const;

  // What a grouped-statistics question was understood as, part by part.
  std::vector<std::string> statisticsParts(const AssistantInterpretation& interpretation) const;
  std::string periodText(const DateWindow& window) const;
  std::string rangeText(const std::optional<CalendarDate>& from,
                        const std::optional<CalendarDate>& to) const;
  static std::optional<std::string> dimensionLabel(GroupDimension dimension);
  static std::optional<std::string> statisticLabel(GroupStatistic statistic);

  // The understood line, the suggestions and the example questions.
  std::vector<std::string> understoodParts(const AssistantAnswer& answer) const;
  std::optional<std::string> assumptionsLine(const AssistantInterpretation& interpretation) const;
  std::string takenLine(const AssistantSuggestion& suggestion) const;
  std::string suggestionTitle(const AssistantSuggestion& suggestion) const;
  static std::vector<std::string> exampleQuestions();
  // The short name of what a plan of that function and figure asks.
  static std::string askedName(AssistantFunction function, std::string_view figure);

  // When something happened first or last, and the rows the spending cards
  // share.
  AssistantCardContent when(const AssistantWhen& facts, const AssistantAnswer& answer) const;
  AssistantCardContent::Row movementRow(const AssistantMovement& movement) const;
  AssistantCardContent::Row placeRow(const AssistantPlace& place, bool isNew) const;
  AssistantCardContent::Row amountRow(const AssistantAmountRow& row) const;
  // The answer's transactions as the link of a content that has none, and
  // "See the transactions" as its title when it has none.
  static AssistantCardContent withMovementsLink(AssistantCardContent content,
                                                const AssistantAnswer& answer);
  // The name of a group without a label of its own, from its token.
  std::string keyName(const std::optional<std::string>& token) const;
  // The filter narrowed to the group whose key id is a UUID: the set of the
  // dimension replaced by that one id; other dimensions and ids leave it.
  static TransactionFilter filter(TransactionFilter filter, std::string_view keyID,
                                  GroupDimension dimension);

  // What the user holds or owes.
  static const std::vector<std::string>& cardFigures();
  // Sums over no accounts are zero in `baseCurrency`, the space's.
  AssistantCardContent balances(const AssistantBalances& facts, std::string_view figure,
                                const CurrencyCode& baseCurrency) const;
  std::optional<std::string> accountDetail(const AssistantAccountFact& account,
                                           std::string_view figure) const;
  // The account's amount for the figure.
  static Money accountFigure(const AssistantAccountFact& account, std::string_view figure);

  // The month's budget and the category goals.
  AssistantCardContent budget(const AssistantBudget& facts, std::string_view figure) const;
  std::string budgetRowDetail(const AssistantBudgetRow& row, std::string_view figure) const;
  AssistantCardContent::Row targetRow(const AssistantTargetRow& target) const;
  std::string targetStatusText(const AssistantTargetRow& target) const;

  // Commitments, subscriptions and what will be left by a date; every card
  // leads to the commitments.
  AssistantCardContent commitments(const AssistantCommitments& facts) const;
  AssistantCardContent::Row commitmentRow(const AssistantCommitmentItem& item,
                                          AssistantCommitments::Kind kind) const;
  AssistantCardContent subscriptions(const AssistantSubscriptions& facts) const;
  AssistantCardContent::Row subscriptionRow(const AssistantSubscription& subscription) const;
  AssistantCardContent projection(const AssistantProjection& facts) const;

  // Money in against money out, alerts, whether an amount is usual, the
  // receipts and the ledger's own counts; `window` is the period asked.
  AssistantCardContent flow(const AssistantFlow& facts, std::string_view figure,
                            const DateWindow& window) const;
  AssistantCardContent::Row monthFlowRow(const MonthFlow& month) const;
  AssistantCardContent alerts(const AssistantAlerts& facts) const;
  AssistantCardContent::Row alertRow(const AssistantAlert& alert) const;
  AssistantCardContent usual(const AssistantUsual& facts) const;
  std::string usualBasis(const AssistantUsual& facts, const Measured<Money>& median) const;
  AssistantCardContent receipts(const AssistantReceipts& facts, std::string_view figure,
                                const DateWindow& window) const;
  AssistantCardContent ledger(const AssistantLedgerFacts& facts, std::string_view figure) const;
  // rateMinor ÷ 10^scale in the system locale, with 0 to `scale` decimals.
  static std::string rateText(const FXRate& rate);

  // Spending: a share of a whole, a daily rate, a typical month, what
  // changed, places and the transactions found. The first four lead to the
  // answer's transactions.
  AssistantCardContent share(const AssistantShare& facts, const AssistantAnswer& answer) const;
  AssistantCardContent perDay(const AssistantRate& facts, const AssistantAnswer& answer) const;
  AssistantCardContent typicalMonth(const AssistantTypicalMonth& facts,
                                    const AssistantAnswer& answer) const;
  AssistantCardContent changes(const AssistantChanges& facts, const AssistantAnswer& answer) const;
  // The headline counts the places shown and the `hidden` ones beyond them.
  AssistantCardContent places(const AssistantPlaces& facts, std::int64_t hidden = 0) const;
  AssistantCardContent movements(const AssistantMovements& facts) const;

  // Products: one product's prices, a basket at two shops, price changes and
  // quantities bought. A unit price is its amount text and the unit's mark;
  // the mark stays while amounts are hidden.
  std::string unitPriceText(const Money& money, const std::optional<PackageUnit>& unit) const;
  AssistantCardContent price(const AssistantPrice& facts, std::string_view figure) const;
  // The headline counts the products shown and the `hidden` ones beyond
  // them, as the cheaper counts do.
  AssistantCardContent basket(const AssistantBasket& facts, std::int64_t hidden = 0) const;
  // The shops ranked by how many products are cheapest at each.
  AssistantCardContent shopRanking(const AssistantShopRanking& facts) const;
  AssistantCardContent productChanges(const AssistantProductChanges& facts) const;
  AssistantCardContent::Row productChangeRow(const AssistantProductChange& change, bool rise) const;
  AssistantCardContent quantity(const AssistantQuantities& facts) const;

  // The card of an answer by the kind of its facts, with the answer's
  // hidden rows as `more`; none for plain grouped statistics, which the
  // answer card shows.
  std::optional<AssistantCardContent> content(const AssistantAnswer& answer) const;

 private:
  // The amount as the subject reads it.
  static std::int64_t forSubject(std::int64_t minorUnits, AssistantSubject subject);
  Money forSubject(const Money& money, AssistantSubject subject) const;
  std::vector<std::string> filterParts(const std::vector<AssistantNamedFilter>& filters) const;
  // The days of the week an answer keeps: "Weekends" for Saturday and
  // Sunday, else their names; none for every day.
  std::optional<std::string> weekdaysPart(const std::set<std::int64_t>& weekdays) const;
};

}  // namespace coffer
