/*
 * Checks how each kind of LedgerAlert gets its date and its SuggestionKey, the kind, subject and
 * proposal by which a declined alert is recognised again. Each test builds alerts through the
 * factory functions and compares the key with its literal text, so a change to the key format
 * shows up here. What a key leaves out matters as much as what it holds, because alerts that
 * differ only there count as the same suggestion.
 */
#include "core/budget/ledger_alert.h"

#include <gtest/gtest.h>

#include <functional>
#include <unordered_set>

namespace coffer {
namespace ledger_alert_test {
namespace {

const CurrencyCode kEur("EUR");
Money eur(std::int64_t minor) { return {minor, kEur}; }

const Uuid kA = *Uuid::parse("00000000-0000-0000-0000-00000000000A");
const Uuid kB = *Uuid::parse("00000000-0000-0000-0000-00000000000B");
const Uuid kC = *Uuid::parse("00000000-0000-0000-0000-00000000000C");
const Uuid kPayee = *Uuid::parse("11111111-2222-3333-4444-555555555555");

TEST(LedgerAlert, DuplicateKeyNamesBothTransactionsOnly) {
  LedgerAlert ab =
      LedgerAlert::duplicate({kPayee, kPayee, eur(500), kA, {2025, 6, 1}, kB, {2025, 6, 3}});
  LedgerAlert bc =
      LedgerAlert::duplicate({kPayee, kPayee, eur(500), kB, {2025, 6, 3}, kC, {2025, 6, 4}});
  // The earlier transaction is the subject and the later one the proposal. Payee, amount and dates
  // stay out of the key.
  EXPECT_EQ(ab.key,
            SuggestionKey(SuggestionKind::duplicateCharge, "00000000-0000-0000-0000-00000000000A",
                          "00000000-0000-0000-0000-00000000000B"));
  EXPECT_EQ(ab.date, (CalendarDate{2025, 6, 3}));
  std::unordered_set<SuggestionKey> declined{ab.key};
  EXPECT_TRUE(declined.contains(ab.id()));
  // Transaction B belongs to both pairs, yet declining A with B leaves B with C standing.
  EXPECT_FALSE(declined.contains(bc.id()));
}

TEST(LedgerAlert, UnusualKeyHasEmptyProposal) {
  LedgerAlert alert = LedgerAlert::unusual({kA, kPayee, {2025, 6, 2}, eur(9000), {eur(1000), 6}});
  // The transaction alone identifies the alert, so the same charge keeps its key when its median
  // or count changes.
  EXPECT_EQ(alert.key, SuggestionKey(SuggestionKind::unusualCharge,
                                     "00000000-0000-0000-0000-00000000000A", ""));
  EXPECT_EQ(alert.date, (CalendarDate{2025, 6, 2}));
}

TEST(LedgerAlert, PriceRiseProposalIsAmountCurrencyAndDate) {
  LedgerAlert rise = LedgerAlert::priceRise({kPayee, eur(1199), eur(1299), {2025, 6, 5}});
  // The amount is in minor units, 1299 for 12.99, and is the new price; the old price of 1199 does
  // not appear.
  EXPECT_EQ(rise.key, SuggestionKey(SuggestionKind::priceRise,
                                    "11111111-2222-3333-4444-555555555555", "1299 EUR 2025-06-05"));
  EXPECT_EQ(rise.date, (CalendarDate{2025, 6, 5}));
  EXPECT_NE(LedgerAlert::priceRise({kPayee, eur(1199), eur(1399), {2025, 6, 5}}).key, rise.key);
  EXPECT_NE(LedgerAlert::priceRise({kPayee, eur(1199), eur(1299), {2025, 7, 5}}).key, rise.key);
}

TEST(LedgerAlert, PaceAndExceededOfOneMonthHaveDifferentKinds) {
  LimitPace pace{kA, {2025, 6}, LimitPace::State::willExceed, eur(30000), eur(12000), eur(36000)};
  LimitPace over = pace;
  over.state = LimitPace::State::exceeded;
  over.spent = over.projected = eur(30100);
  LedgerAlert warning = LedgerAlert::limit(pace, {2025, 6, 10});
  LedgerAlert exceeded = LedgerAlert::limit(over, {2025, 6, 10});
  EXPECT_EQ(warning.key, SuggestionKey(SuggestionKind::limitPace,
                                       "00000000-0000-0000-0000-00000000000A", "2025-06"));
  // Subject and proposal are equal for both alerts, so the kind alone keeps a declined pace
  // warning from also hiding the exceeded limit.
  EXPECT_EQ(exceeded.key.kind, SuggestionKind::limitExceeded);
  EXPECT_EQ(exceeded.key.subject, warning.key.subject);
  EXPECT_EQ(exceeded.key.proposal, warning.key.proposal);
  EXPECT_NE(exceeded.key, warning.key);
  // The date is the day passed in. The key holds only the month, so it does not change from day to
  // day.
  EXPECT_EQ(warning.date, (CalendarDate{2025, 6, 10}));
  // Unequal objects may share a hash in general; this expects these two, which differ in kind,
  // state and sums, not to.
  EXPECT_NE(std::hash<LedgerAlert>{}(warning), std::hash<LedgerAlert>{}(exceeded));
}

TEST(LedgerAlert, StateTexts) {
  EXPECT_EQ(toText(LimitPace::State::willExceed), "willExceed");
  EXPECT_EQ(limitPaceStateFromText("exceeded"), LimitPace::State::exceeded);
  // The match is exact, so a different capital letter gives no state.
  EXPECT_EQ(limitPaceStateFromText("Exceeded"), std::nullopt);
  EXPECT_EQ(limitPaceStateFromText(""), std::nullopt);
}

}  // namespace
}  // namespace ledger_alert_test
}  // namespace coffer
