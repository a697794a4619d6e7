// The cards of balances, the budget and goals, and when something happened.
#include <gtest/gtest.h>

#include "app/assistant/assistant_phrasing.h"
#include "app/tests/assistant/phrasing_support.h"

namespace coffer {
namespace assistant_card_phrasing_test {
namespace {

using testing::AnsweredPhrasingTest;
using testing::PhrasingTest;

// Amounts are in minor units, so 1000 is €10.00. Everything starts in euros whatever the name
// says, with the full amount cleared and a pending zero; tests overwrite the fields they need.
AssistantAccountFact account(std::string name, std::int64_t current) {
  const Money amount(current, CurrencyCode::eur());
  return AssistantAccountFact{.id = Uuid::random(),
                              .name = std::move(name),
                              .current = amount,
                              .cleared = amount,
                              .pending = Money(0, CurrencyCode::eur())};
}

// With no accounts there is no currency to take from the facts, so the zero must come out in the
// currency passed in, here dollars. The card still keeps its basis and its link.
TEST_F(PhrasingTest, BalancesOfNoAccountsSumInTheSpacesCurrency) {
  speak(AppLanguage::english);
  const AssistantBalances none;
  const CurrencyCode usd = CurrencyCode("USD");
  const auto plain = phrasing.balances(none, "", usd);
  EXPECT_EQ(plain.basis, "In 0 accounts");
  EXPECT_EQ(plain.link, AssistantLink::accounts());
  EXPECT_EQ(plain.linkTitle, "Open Accounts");
  for (const char* figure : {"owed", "pending", "cleared"}) {
    EXPECT_EQ(phrasing.balances(none, figure, usd).headline, phrasing.moneyText(Money(0, usd)))
        << figure;
  }
  // This figure is not an amount, so having no accounts gives words instead of a zero.
  EXPECT_EQ(phrasing.balances(none, "lastReconciled", usd).headline, "Never reconciled");
}

TEST_F(PhrasingTest, BalancesInTwoCurrenciesHaveNoSumButKeepTheirBasisAndNotes) {
  speak(AppLanguage::english);
  AssistantBalances facts;
  facts.accounts = {account("Checking", 1000), account("Dollars", 2000)};
  // Only the pending amount turns into dollars. The pending figure now meets 0 euros and 500
  // dollar cents, which cannot be added, so its headline is absent while its basis stays.
  facts.accounts[1].pending = Money(500, CurrencyCode("USD"));
  facts.netWorth = euros(3000);
  facts.unconvertible = {CurrencyCode("USD"), CurrencyCode("CHF")};
  const auto pending = phrasing.balances(facts, "pending", CurrencyCode::eur());
  EXPECT_FALSE(pending.headline);
  EXPECT_EQ(pending.basis, "Recorded and not yet confirmed by the bank");
  const auto plain = phrasing.balances(facts, "balances", CurrencyCode::eur());
  EXPECT_EQ(plain.headline, std::nullopt);
  // The currencies go in as USD, CHF and are named as CHF and USD, so the wording does not depend
  // on the order given. Net worth comes first among the notes.
  EXPECT_EQ(plain.notes, (std::vector<std::string>{
                             "Net worth €30.00",
                             "Amounts in CHF and USD are left out: there is no exchange rate "
                             "for them."}));
  ASSERT_EQ(plain.rows.size(), 2u);
  EXPECT_EQ(plain.rows[0].id, facts.accounts[0].id.uuidString());
  // A pending amount of zero adds no detail to the row; the second account's 500 does.
  EXPECT_FALSE(plain.rows[0].detail);
  EXPECT_EQ(plain.rows[1].detail, "$5.00 pending");
}

TEST_F(PhrasingTest, CardAccountsAndNetWorthChange) {
  speak(AppLanguage::english);
  AssistantAccountFact card = account("Visa", -40000);
  card.owed = euros(40000);
  card.available = euros(60000);
  card.dueDate = CalendarDate{2026, 4, 2};
  card.pending = euros(1500);
  // Basis points: 10'000 is exactly 100%, which is still within the limit and must not flag the
  // row.
  card.utilizationBasisPoints = 10'000;
  AssistantBalances facts;
  facts.accounts = {card};
  const auto owed = phrasing.balances(facts, "owed", CurrencyCode::eur());
  EXPECT_EQ(owed.headline, "€400.00");
  EXPECT_EQ(owed.rows[0].detail,
            "Owed €400.00 · €600.00 available · due " + phrasing.dateText({2026, 4, 2}));
  EXPECT_FALSE(owed.rows[0].isFlagged);
  // The same account words its detail by the figure asked: the owed card leaves out the €15.00
  // pending, and this one shows nothing else.
  EXPECT_EQ(phrasing.balances(facts, "pending", CurrencyCode::eur()).rows[0].detail,
            "€15.00 pending");
  // One basis point over the limit flags the row, though 100.01% still reads as 100% in the
  // headline. The flag therefore has to come from the exact value, not the rounded text.
  facts.accounts[0].utilizationBasisPoints = 10'001;
  const auto utilization = phrasing.balances(facts, "utilization", CurrencyCode::eur());
  EXPECT_TRUE(utilization.rows[0].isFlagged);
  EXPECT_EQ(utilization.headline, "100%");

  facts.netWorth = euros(100000);
  facts.netWorthBefore = euros(101250);
  facts.beforeMonth = YearMonth{2026, 2};
  // Net worth falls from 101250 to 100000, a change of -1250. With amounts hidden the minus sign
  // must remain and no digit may show.
  const auto change = hiding.balances(facts, "netWorthChange", CurrencyCode::eur());
  ASSERT_TRUE(change.headline);
  EXPECT_EQ(change.headline->substr(0, 1), "-");
  EXPECT_EQ(change.headline->find_first_of("0123456789"), std::string::npos);
  // A dollar amount cannot be subtracted from a euro one, so the card drops both the headline and
  // the basis that would explain it.
  facts.netWorthBefore = Money(101250, CurrencyCode("USD"));
  const auto mixed = phrasing.balances(facts, "netWorthChange", CurrencyCode::eur());
  EXPECT_FALSE(mixed.headline);
  EXPECT_FALSE(mixed.basis);
}

// The remainder and both flags are derived from the two amounts, so a row cannot contradict
// itself. Spending exactly the plan is not over. A plan of 0 with 2000 spent is both over and
// unplanned, with -2000 remaining.
AssistantBudgetRow budgetRow(std::string name, std::int64_t planned, std::int64_t spent) {
  return AssistantBudgetRow{.categoryID = Uuid::random(),
                            .name = std::move(name),
                            .planned = Money(planned, CurrencyCode::eur()),
                            .spent = Money(spent, CurrencyCode::eur()),
                            .remaining = Money(planned - spent, CurrencyCode::eur()),
                            .isOver = spent > planned,
                            .isUnplanned = planned == 0 && spent > 0};
}

Money zero() { return Money(0, CurrencyCode::eur()); }

AssistantBudget emptyBudget() {
  return AssistantBudget{
      .month = {2026, 3}, .planned = zero(), .spent = zero(), .remaining = zero()};
}

TEST_F(PhrasingTest, BudgetCardsByFigure) {
  speak(AppLanguage::english);
  AssistantBudget facts = emptyBudget();
  facts.rows = {budgetRow("Food", 30000, 32000), budgetRow("Gifts", 0, 2000),
                budgetRow("Home", 50000, 10000)};
  // Home has spent 10000 of 50000 but is heading for 60000, so it is over by projection only.
  facts.rows[2].projected = euros(60000);
  // The totals are set by hand and must match the rows: 30000 + 0 + 50000 planned, 32000 + 2000 +
  // 10000 spent, and the difference of 36000 remaining.
  facts.planned = euros(80000);
  facts.spent = euros(44000);
  facts.remaining = euros(36000);
  facts.toBeBudgeted = euros(5000);
  facts.elapsedDays = 15;
  facts.daysInMonth = 31;
  facts.projectedSpent = euros(90000);

  // Food and Gifts are over, which gives the 2; Home is not, since its projection does not count
  // here. All three rows stay on the card, and hiding amounts leaves the count readable.
  const auto over = hiding.budget(facts, "over");
  EXPECT_EQ(over.headline, "2 categories");
  EXPECT_EQ(over.rows.size(), 3u);
  EXPECT_EQ(over.notes.size(), 1u);
  EXPECT_EQ(over.link, AssistantLink::budget());

  const auto left = phrasing.budget(facts, "remaining");
  EXPECT_EQ(left.headline, "€360.00");
  EXPECT_EQ(left.basis, "Left of €800.00, €440.00 spent");
  EXPECT_EQ(left.notes, std::vector<std::string>{"Left to assign: €50.00"});
  EXPECT_EQ(left.rows[0].detail, "Over by €20.00: €320.00 of €300.00");
  EXPECT_TRUE(left.rows[0].isFlagged);
  // Gifts is over as well, but the wording for a category without a budget takes precedence over
  // the overspent one.
  EXPECT_EQ(left.rows[1].detail, "€20.00 spent, no budget");
  EXPECT_EQ(left.rows[2].detail, "€100.00 of €500.00");

  const auto pace = phrasing.budget(facts, "pace");
  EXPECT_EQ(pace.basis, "At this pace, by the end of the month: €440.00 spent in 15 of 31 days");
  ASSERT_EQ(pace.notes.size(), 2u);
  EXPECT_EQ(pace.notes[1], "Left to assign: €50.00");
  // Food has no projection, so its row falls back to what is spent, while Home shows its projected
  // €600.00 and is flagged against the planned €500.00.
  EXPECT_EQ(pace.rows[0].value, "€320.00");
  EXPECT_EQ(pace.rows[2].value, "€600.00");
  EXPECT_TRUE(pace.rows[2].isFlagged);
  EXPECT_EQ(pace.rows[2].detail, "€100.00 so far, €600.00 at this pace, of €500.00");

  // The note on money left to assign disappears when that amount is itself the figure asked for.
  EXPECT_TRUE(phrasing.budget(facts, "toBeBudgeted").notes.empty());

  // Nothing left: by how much it is overspent, never a negative amount left.
  facts.spent = euros(90000);
  // 80000 planned less 90000 spent. The headline turns the sign into words and shows the bare
  // 100.00.
  facts.remaining = euros(-10000);
  const auto overspent = phrasing.budget(facts, "remaining");
  EXPECT_EQ(overspent.headline, "Over by €100.00");
  EXPECT_EQ(overspent.basis, "€900.00 spent of €800.00");
  speak(AppLanguage::spanish);
  // Spanish puts a decimal comma and a no-break space before the euro sign; an ordinary space in
  // the expected text would not match.
  EXPECT_EQ(phrasing.budget(facts, "remaining").headline, "Excedido en 100,00\u00A0€");
}

TEST_F(PhrasingTest, GoalsCountThoseOnTrack) {
  speak(AppLanguage::english);
  AssistantBudget facts = emptyBudget();
  // Set so that the absence of notes below means something: the goals card leaves this amount out
  // even when there is one.
  facts.toBeBudgeted = euros(100);
  const auto empty = phrasing.budget(facts, "targets");
  EXPECT_EQ(empty.headline, "0 of 0");
  EXPECT_TRUE(empty.rows.empty());
  EXPECT_TRUE(empty.notes.empty());

  AssistantTargetRow met{.categoryID = Uuid::random(),
                         .name = "Trip",
                         .status = TargetStatus::met,
                         .amount = euros(10000),
                         .achieved = euros(10000),
                         .remaining = euros(0),
                         .neededThisMonth = euros(0),
                         .progressBasisPoints = 10'000};
  AssistantTargetRow cap = met;
  cap.name = "Eating out";
  // Progress past 100% does not make a goal on track here: an exceeded one is left out of the
  // count, hence 1 of 2, and its row is flagged.
  cap.status = TargetStatus::exceeded;
  cap.neededThisMonth = euros(2500);
  cap.progressBasisPoints = 11'250;
  facts.targets = {met, cap};
  const auto goals = hiding.budget(facts, "targets");
  EXPECT_EQ(goals.headline, "1 of 2");
  EXPECT_EQ(goals.rows[0].detail, "Met");
  EXPECT_FALSE(goals.rows[0].isFlagged);
  EXPECT_TRUE(goals.rows[1].isFlagged);
  // 11'250 basis points divided by 100. The percentage stays visible though this phrasing hides
  // amounts.
  EXPECT_EQ(goals.rows[1].value, "112.5%");
  // Searching backwards from position 0 can match only at the start, so this checks the prefix and
  // leaves open the text after it.
  EXPECT_EQ(goals.rows[1].detail->rfind("Over the cap · ", 0), 0u);
}

TEST_F(PhrasingTest, WhenCardsAndPlaceRows) {
  speak(AppLanguage::english);
  AssistantAnswer answer = AssistantAnswer::of(testing::euroPlan(), AssistantWhen{});
  // The link of the card must carry the filter of the answer's query, so the filter is given a
  // payee to be recognised by.
  answer.query.filter.payeeIDs = {Uuid::random()};
  // A count of zero with no date is worded as never and has no rows, yet the link to the
  // transactions remains.
  const auto never = phrasing.when(AssistantWhen{.first = false, .n = 0}, answer);
  EXPECT_EQ(never.headline, "Never");
  EXPECT_EQ(never.basis, "The last time, of 0");
  EXPECT_TRUE(never.rows.empty());
  EXPECT_EQ(never.link, AssistantLink::movements(answer.query.filter));
  EXPECT_EQ(never.linkTitle, "See the transactions");

  // Both optional fields are empty, so the row has no name to show and its label must fall back to
  // the text for a missing value.
  const AssistantMovement movement{
      Uuid::random(), {2026, 3, 2}, std::nullopt, std::nullopt, euros(1250)};
  const auto first = hiding.when(
      AssistantWhen{.first = true, .date = CalendarDate{2026, 3, 2}, .n = 7, .movement = movement},
      answer);
  EXPECT_EQ(first.basis, "The first time, of 7");
  ASSERT_EQ(first.rows.size(), 1u);
  EXPECT_EQ(first.rows[0].label, "Not recorded");
  EXPECT_EQ(first.rows[0].value, hiding.moneyText(euros(1250)));
  EXPECT_EQ(first.rows[0].link, AssistantLink::movement(movement.id));

  const AssistantPlace place{Uuid::random(), "Bakery", {2026, 3, 2}, 4, euros(2000)};
  // Built from nothing but the payee, so the link of a place must lead to all its transactions,
  // without further limits.
  TransactionFilter allOfIt;
  allOfIt.payeeIDs = {place.payeeID};
  // The wording for a first visit leaves out the number of visits, although the place has 4.
  EXPECT_EQ(phrasing.placeRow(place, true).detail, "First time " + phrasing.dateText({2026, 3, 2}));
  const auto old = phrasing.placeRow(place, false);
  EXPECT_EQ(old.detail, "Last time " + phrasing.dateText({2026, 3, 2}) + ", 4 visits");
  EXPECT_EQ(old.link, AssistantLink::movements(allOfIt));
  EXPECT_EQ(phrasing.amountRow({"x", std::nullopt, euros(5), 3}).detail, "3 transactions");
}

TEST_F(PhrasingTest, GroupKeyNamesAndGroupFilters) {
  speak(AppLanguage::english);
  EXPECT_EQ(phrasing.keyName("recurrent"), "Repeats");
  EXPECT_EQ(phrasing.keyName(std::nullopt), "Not recorded");
  EXPECT_EQ(phrasing.keyName("-"), "Not recorded");
  EXPECT_EQ(phrasing.keyName("2026-02"), phrasing.monthText({2026, 2}));
  // A key is plain text and its shape decides the name: a year and month become a month, and 1
  // becomes a weekday. 12 and 7 lie outside the weekday numbers and come back unchanged.
  EXPECT_EQ(phrasing.keyName("1"), "Monday");
  EXPECT_EQ(phrasing.keyName("12"), "12");
  EXPECT_EQ(phrasing.keyName("7"), "7");

  TransactionFilter filter;
  filter.tagIDs = {Uuid::random(), Uuid::random()};
  filter.minimumAmount = euros(100);
  const Uuid tag = Uuid::random();
  // The key narrows the filter only if it fits the dimension. A tag's ID grouped by month changes
  // nothing, nor does the dash that stands for a missing value.
  EXPECT_EQ(AssistantPhrasing::filter(filter, tag.uuidString(), GroupDimension::month), filter);
  EXPECT_EQ(AssistantPhrasing::filter(filter, "-", GroupDimension::tag), filter);
  // The group's tag replaces the two tags already in the filter instead of joining them, and the
  // minimum amount is carried over.
  const auto narrowed = AssistantPhrasing::filter(filter, tag.uuidString(), GroupDimension::tag);
  EXPECT_EQ(narrowed.tagIDs, std::set<Uuid>{tag});
  EXPECT_EQ(narrowed.minimumAmount, filter.minimumAmount);
}

TEST(AssistantLinkTest, EqualByCaseAndPayload) {
  TransactionFilter filter;
  filter.categoryIDs = {Uuid::random()};
  const Uuid id = Uuid::random();
  EXPECT_EQ(AssistantLink::movements(filter), AssistantLink::movements(filter));
  // Equal links must hash alike, or unordered containers would treat them as different keys.
  EXPECT_EQ(std::hash<AssistantLink>{}(AssistantLink::movements(filter)),
            std::hash<AssistantLink>{}(AssistantLink::movements(filter)));
  // Both links hold the same ID, so only their case tells them apart.
  EXPECT_NE(AssistantLink::movement(id), AssistantLink::product(id));
  AssistantCardContent content;
  content.link = AssistantLink::budget();
  // A link alone is not enough for a button: this card has no link title.
  EXPECT_FALSE(content.showsLinkButton());
}

TEST_F(AnsweredPhrasingTest, RealBalancesAndBudgetCardsOfTheExampleLedger) {
  const AssistantAnswer money = answerOf("How much money do I have?");
  const auto* balances = money.facts.get<AssistantBalances>();
  // Stops the test before the pointer is dereferenced if the question was answered with another
  // kind of facts.
  ASSERT_NE(balances, nullptr);
  const auto card = phrasing.balances(*balances, money.plan.figure, CurrencyCode::eur());
  EXPECT_EQ(card.rows.size(), balances->accounts.size());
  EXPECT_TRUE(card.headline);

  const AssistantAnswer left = answerOf("How much is left of my budget?");
  const auto* budget = left.facts.get<AssistantBudget>();
  ASSERT_NE(budget, nullptr);
  const auto budgetCard = phrasing.budget(*budget, left.plan.figure);
  EXPECT_EQ(budgetCard.rows.size(), budget->rows.size());
  // The first part of what was understood names the function together with the figure, so the
  // figure must come from the plan of this same answer.
  EXPECT_EQ(phrasing.understoodParts(left).front(),
            AssistantPhrasing::askedName(AssistantFunction::budget, left.plan.figure));
}

}  // namespace
}  // namespace assistant_card_phrasing_test
}  // namespace coffer
