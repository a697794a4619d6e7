// The cards of commitments, subscriptions, the balance expected at a date,
// money in and out, alerts, usual amounts, receipts and the ledger's counts.
#include <gtest/gtest.h>

#include "app/assistant/assistant_phrasing.h"
#include "app/tests/assistant/phrasing_support.h"

namespace coffer {
namespace assistant_holdings_cards_test {
namespace {

using testing::PhrasingTest;
using Kind = AssistantCommitments::Kind;

// Sets what the cases have in common. A missing amount stands for a commitment whose amount is not
// known, and source, income and overdue count are changed by the test afterwards.
AssistantCommitmentItem item(std::string name, CalendarDate date, std::optional<Money> amount) {
  return AssistantCommitmentItem{
      .scheduleID = Uuid::random(), .name = std::move(name), .date = date, .amount = amount};
}

// One set of facts is altered from kind to kind, so each section inherits the changes before it
// and the order of the sections matters.
TEST_F(PhrasingTest, CommitmentCardsByKind) {
  speak(AppLanguage::english);
  // The totals are given, not added up from the items: the only amount among them is 100.00, while
  // the headline must read the 120.00 stated here.
  AssistantCommitments facts{.kind = Kind::upcoming,
                             .through = {2026, 3, 22},
                             .totalOut = euros(12000),
                             .totalIn = euros(0),
                             .counted = 2};
  // The later date comes first, and the rows are expected in this same order. The second item has
  // no amount, which reads as a dash and not as zero.
  facts.items = {item("Rent", {2026, 3, 20}, euros(10000)),
                 item("Gym", {2026, 3, 1}, std::nullopt)};
  facts.items[0].source = AssistantCommitmentItem::Source::detected;
  facts.items[1].isIncome = true;

  const auto upcoming = phrasing.commitments(facts);
  EXPECT_EQ(upcoming.headline, "€120.00");
  EXPECT_EQ(upcoming.basis, "To pay until " + phrasing.dateText({2026, 3, 22}));
  EXPECT_TRUE(upcoming.notes.empty());
  EXPECT_EQ(upcoming.link, AssistantLink::commitments());
  EXPECT_EQ(upcoming.linkTitle, "Open Commitments");
  EXPECT_EQ(upcoming.rows[0].id, facts.items[0].identity());
  EXPECT_EQ(upcoming.rows[0].detail, phrasing.dateText({2026, 3, 20}) + " · Detected");
  EXPECT_EQ(upcoming.rows[1].value, "\u2013");
  EXPECT_FALSE(upcoming.rows[0].isFlagged);
  // Money coming in is mentioned as soon as there is any. At zero there was no note, and a single
  // cent is enough to bring it.
  facts.totalIn = euros(1);
  EXPECT_EQ(phrasing.commitments(facts).notes, std::vector<std::string>{"And €0.01 coming in"});

  facts.kind = Kind::committed;
  const auto committed = phrasing.commitments(facts);
  EXPECT_FALSE(committed.headline);
  EXPECT_EQ(committed.basis, "A month, over 2 commitments");
  // The same date and source are worded in another order for this kind. The second item is not a
  // detected one and its detail stays empty.
  EXPECT_EQ(committed.rows[0].detail, "Detected · next " + phrasing.dateText({2026, 3, 20}));
  EXPECT_EQ(committed.rows[1].detail, "");
  facts.kind = Kind::committedYearly;
  EXPECT_EQ(phrasing.commitments(facts).basis, "A year, over 2 commitments");

  facts.kind = Kind::overdue;
  facts.items[0].overdue = 3;
  facts.items[1].amount = euros(500);
  // Uses the hiding phrasing: the number of overdue items and the dates stay readable, while
  // amounts are masked.
  const auto overdue = hiding.commitments(facts);
  EXPECT_EQ(overdue.headline, "2 overdue");
  EXPECT_EQ(overdue.basis, "Due and not recorded");
  EXPECT_EQ(overdue.rows[0].detail,
            "Due since " + phrasing.dateText({2026, 3, 20}) + ", 3 not recorded");
  // Both rows are flagged, although an overdue count was set on the first alone.
  EXPECT_TRUE(overdue.rows[0].isFlagged && overdue.rows[1].isFlagged);
  // The plus sign of income stands outside the masked amount, so the direction can still be read.
  EXPECT_EQ(overdue.rows[1].value, "+" + hiding.moneyText(euros(500)));
}

// The frequency is left at its default and the interval is 0, which the card reads as plain
// "Monthly". An interval of 2 set below brings the "Every 2" wording.
AssistantSubscription subscription(std::int64_t amount) {
  return AssistantSubscription{.payeeID = Uuid::random(),
                               .name = "Stream",
                               .interval = 0,
                               .amount = Money(amount, CurrencyCode::eur()),
                               .nextExpected = {2026, 4, 1},
                               .lastDate = {2026, 3, 1}};
}

TEST_F(PhrasingTest, SubscriptionCardsAndRows) {
  speak(AppLanguage::english);
  AssistantSubscriptions facts{.kind = AssistantSubscriptions::Kind::list};
  // The first row stays as it is, the second gets a price change, and the third becomes a dormant
  // one without a name.
  facts.rows = {subscription(999), subscription(1299), subscription(500)};
  facts.rows[1].previous = euros(999);
  facts.rows[1].current = euros(1299);
  facts.rows[2] = subscription(500);
  facts.rows[2].name = std::nullopt;
  // This row has a price change as well, from 4.00 to 5.00. The expected detail says when it was
  // last seen, so being dormant takes precedence over the change.
  facts.rows[2].isDormant = true;
  facts.rows[2].previous = euros(400);
  facts.rows[2].current = euros(500);
  facts.rows[2].frequency = Recurrence::Frequency::yearly;
  facts.rows[2].interval = 2;

  const auto list = phrasing.subscriptions(facts);
  EXPECT_FALSE(list.headline);
  EXPECT_EQ(list.basis, "A year, over 3 subscriptions found in your history");
  EXPECT_EQ(list.rows[0].detail, "Monthly, next " + phrasing.dateText({2026, 4, 1}));
  EXPECT_EQ(list.rows[0].id, facts.rows[0].payeeID.uuidString());
  EXPECT_FALSE(list.rows[0].isFlagged);
  EXPECT_EQ(list.rows[1].detail, "Monthly, was €9.99, now €12.99");
  EXPECT_TRUE(list.rows[1].isFlagged);
  EXPECT_EQ(list.rows[2].label, "Not recorded");
  EXPECT_EQ(list.rows[2].detail, "Every 2 years, last seen " + phrasing.dateText({2026, 3, 1}));
  EXPECT_EQ(list.linkTitle, "Open Commitments");

  facts.kind = AssistantSubscriptions::Kind::priceChange;
  // The headline counts the rows it was given and does not look for those that changed: the first
  // row has no previous price and is still among the three.
  EXPECT_EQ(phrasing.subscriptions(facts).headline, "3 changed price");
  facts.kind = AssistantSubscriptions::Kind::stopped;
  // The yearly sum is now set, yet the headline for stopped subscriptions remains a count. It
  // shows for the yearly kind, as 1.00 from 100 cents.
  facts.yearly = euros(100);
  EXPECT_EQ(phrasing.subscriptions(facts).headline, "3 stopped");
  facts.kind = AssistantSubscriptions::Kind::yearly;
  EXPECT_EQ(phrasing.subscriptions(facts).headline, "€1.00");
}

TEST_F(PhrasingTest, ProjectionWithAndWithoutPaceOrAskedAmount) {
  speak(AppLanguage::english);
  // From 1000.00 go 300.00 out and 50.00 in, which leaves 750.00. The pace takes another 200.00,
  // giving the headline of 550.00, and the asked 100.00 then leaves 450.00.
  auto facts = AssistantProjection::make(euros(100000), euros(30000), euros(5000), euros(20000),
                                         {2026, 3, 31}, 4, euros(10000), true);
  const auto paced = phrasing.projection(facts);
  EXPECT_EQ(paced.headline, "€550.00");
  EXPECT_EQ(paced.basis, "On " + phrasing.dateText({2026, 3, 31}) + ", counting what is committed");
  EXPECT_EQ(paced.notes,
            (std::vector<std::string>{
                "At this month's pace the rest of your spending is €200.00 more, which would "
                "leave €550.00.",
                "Less the €100.00 you asked about: €450.00.",
                "Worked out from your commitments only. Everyday spending is not included."}));
  ASSERT_EQ(paced.rows.size(), 3u);
  EXPECT_EQ(paced.rows[1].detail, "4 commitments");
  EXPECT_EQ(paced.rows[1].value, "-€300.00");
  EXPECT_EQ(paced.rows[2].value, "+€50.00");
  EXPECT_EQ(paced.link, AssistantLink::commitments());

  // Dollars cannot be taken from a balance in euros. Pace and asked amount are both left out, so
  // the headline goes back to 750.00 and one of the three notes remains.
  facts.paceOut = Money(20000, CurrencyCode("USD"));
  facts.asked = Money(100, CurrencyCode("USD"));
  const auto foreign = phrasing.projection(facts);
  EXPECT_EQ(foreign.headline, "€750.00");
  EXPECT_EQ(foreign.notes.size(), 1u);
  EXPECT_EQ(hiding.projection(facts).rows[2].value.substr(0, 1), "+");
}

TEST_F(PhrasingTest, FlowCardsByFigure) {
  speak(AppLanguage::english);
  // Totals and months are independent of each other here. The months are one that breaks even, one
  // that loses 20.00 and one that gains 30.00, so each figure has something to pick and something
  // to leave.
  AssistantFlow facts{.income = euros(0),
                      .expense = euros(5000),
                      .net = euros(-5000),
                      .days = 31,
                      .months = {{{2026, 1}, euros(1000), euros(1000)},
                                 {{2026, 2}, euros(1000), euros(3000)},
                                 {{2026, 3}, euros(4000), euros(1000)}}};
  // The window moves with the current day. That does no harm because it is compared with the
  // filter built from the same value and not with fixed dates.
  const DateWindow window = DateWindow::lastMonths(3);
  TransactionFilter inWindow;
  inWindow.dates = window;

  // A rate is a share of income, and with no income there is nothing to divide by, so the headline
  // says so in words.
  const auto rate = phrasing.flow(facts, "rate", window);
  EXPECT_EQ(rate.headline, "No income in that period");
  EXPECT_EQ(rate.basis, "€50.00 more went out than the €0.00 that came in");
  EXPECT_EQ(rate.link, AssistantLink::movements(inWindow));
  EXPECT_EQ(rate.linkTitle, "See the transactions");
  EXPECT_EQ(phrasing.flow(facts, "", window).basis,
            "Spent more than came in: €0.00 in, €50.00 out");
  // Income and expense are left as they were, which shows that the wording follows the net figure
  // alone. Zero counts as saved, not as overspent.
  facts.net = euros(0);
  EXPECT_EQ(phrasing.flow(facts, "net", window).basis, "Saved: €0.00 in, €50.00 out");
  EXPECT_EQ(phrasing.flow(facts, "rate", window).basis, "Saved €0.00 of €0.00 that came in");

  const auto deficit = phrasing.flow(facts, "deficitMonths", window);
  // January took in as much as it spent and is not a deficit, so February remains: 10.00 in less
  // 30.00 out.
  EXPECT_EQ(deficit.headline, "1 month");
  ASSERT_EQ(deficit.rows.size(), 1u);
  EXPECT_EQ(deficit.rows[0].id, "2026-02");
  EXPECT_EQ(deficit.rows[0].detail, "€10.00 in, €30.00 out");
  EXPECT_EQ(deficit.rows[0].value, "-€20.00");
  EXPECT_TRUE(deficit.rows[0].isFlagged);
  TransactionFilter february;
  february.dates = DateWindow::month({2026, 2});
  // The row leads to its own month, not to the three months of the card.
  EXPECT_EQ(deficit.rows[0].link, AssistantLink::movements(february));
  EXPECT_EQ(phrasing.flow(facts, "surplusMonths", window).rows[0].value, "+€30.00");
  // This figure counts all the months, the one that broke even included.
  EXPECT_EQ(phrasing.flow(facts, "monthlyFlow", window).headline, "3 months");

  // With just a month that breaks even, the card has no rows but keeps its headline and the button
  // to the transactions.
  facts.months = {{{2026, 1}, euros(1000), euros(1000)}};
  const auto none = phrasing.flow(facts, "deficitMonths", window);
  EXPECT_EQ(none.headline, "0 months");
  EXPECT_TRUE(none.rows.empty());
  EXPECT_TRUE(none.showsLinkButton());
}

TEST_F(PhrasingTest, AlertRowsAndWhereTheyLead) {
  speak(AppLanguage::english);
  EXPECT_EQ(phrasing.alerts({}).headline, "Nothing to look at");
  const Uuid transaction = Uuid::random();
  // The second alert has neither name nor reference, to show what a row says when they are
  // missing. The fourth is of the same kind with both present.
  AssistantAlerts facts{.alerts = {
                            {.kind = AssistantAlert::Kind::duplicate,
                             .date = {2026, 3, 2},
                             .name = "Cafe",
                             .amount = euros(300),
                             .transactionID = transaction},
                            {.kind = AssistantAlert::Kind::limit,
                             .date = {2026, 3, 2},
                             .amount = euros(20000),
                             .categoryID = Uuid::random()},
                            {.kind = AssistantAlert::Kind::priceRise,
                             .date = {2026, 3, 2},
                             .name = "Stream",
                             .amount = euros(1299),
                             .reference = euros(999),
                             .payeeID = Uuid::random()},
                            {.kind = AssistantAlert::Kind::limit,
                             .date = {2026, 3, 2},
                             .name = "Food",
                             .amount = euros(20000),
                             .reference = euros(25000)},
                        }};
  const auto card = phrasing.alerts(facts);
  EXPECT_EQ(card.headline, "4 to look at");
  // The alerts lead to different places, so the link belongs to each row and the card has none.
  EXPECT_FALSE(card.link);
  EXPECT_EQ(card.rows[0].detail, "Charged twice, " + phrasing.dateText({2026, 3, 2}));
  EXPECT_EQ(card.rows[0].link, AssistantLink::movement(transaction));
  EXPECT_EQ(card.rows[1].label, "Not recorded");
  // The sentence about a limit needs the limit itself, held in the reference. Without it the
  // detail is empty and not half a sentence.
  EXPECT_EQ(card.rows[1].detail, "");
  EXPECT_EQ(card.rows[1].link, AssistantLink::budget());
  EXPECT_EQ(card.rows[2].detail, "Went up from €9.99");
  EXPECT_EQ(card.rows[2].link, AssistantLink::commitments());
  // The reference is the limit of 250.00, and the amount is where the spending is heading, 200.00.
  EXPECT_EQ(card.rows[3].detail, "Limit €250.00; €200.00 at this pace");
  for (const auto& row : card.rows) EXPECT_TRUE(row.isFlagged);
  EXPECT_EQ(card.rows[2].id, facts.alerts[2].identity());
}

TEST_F(PhrasingTest, UsualAmountsWithAndWithoutAMedian) {
  speak(AppLanguage::english);
  // There is no median yet, so the card has no typical amount for a headline and no basis to
  // explain it. What remains is the note and the link.
  AssistantUsual facts{.payeeID = Uuid::random(),
                       .name = "Power",
                       .amount = euros(30000),
                       .verdict = AssistantUsual::Verdict::notEnough,
                       .n = 1};
  const auto thin = phrasing.usual(facts);
  EXPECT_FALSE(thin.headline);
  EXPECT_FALSE(thin.basis);
  EXPECT_EQ(thin.notes, std::vector<std::string>{"€300.00 is not enough payments there to say."});
  // The link covers this payee over the last 730 days, even when there are too few payments to
  // judge.
  TransactionFilter twoYears;
  twoYears.dates = DateWindow::lastDays(730);
  twoYears.payeeIDs = {facts.payeeID};
  EXPECT_EQ(thin.link, AssistantLink::movements(twoYears));

  // A median needs its count, its quartile and a verdict to go with it. They are set together so
  // that the 12 payments agree throughout.
  facts.median = Measured<Money>{euros(9000), 12};
  facts.upperQuartile = euros(11000);
  facts.underUpperQuartile = 9;
  facts.n = 12;
  facts.verdict = AssistantUsual::Verdict::far;
  const auto far = phrasing.usual(facts);
  EXPECT_EQ(far.headline, "€90.00");
  EXPECT_EQ(far.basis, "Typical at Power: across 12 payments");
  EXPECT_EQ(far.notes,
            (std::vector<std::string>{"€300.00 is far above what you usually pay there.",
                                      "Three in four payments there were under €110.00."}));

  // "Under" only while three in four were below the quartile.
  struct Quartile {
    std::int64_t under;
    bool allAlike;
    const char* english;
    const char* spanish;
  };
  // Nine of 12 is exactly three in four, which still allows "under". Eight of 12 is less, so the
  // sentence turns to "or less". When all amounts are alike it drops the quartile and names the
  // single price. The Spanish amounts have a decimal comma and a no-break space before the euro
  // sign.
  const Quartile cases[] = {
      {9, false, "Three in four payments there were under €110.00.",
       "Tres de cada cuatro pagos allí fueron de menos de 110,00\u00A0€."},
      {8, false, "Three in four payments there were €110.00 or less.",
       "Tres de cada cuatro pagos allí fueron de 110,00\u00A0€ o menos."},
      {0, true, "All 12 payments there were €110.00.",
       "Los 12 pagos allí fueron de 110,00\u00A0€."},
  };
  for (const Quartile& c : cases) {
    facts.underUpperQuartile = c.under;
    facts.allAlike = c.allAlike;
    speak(AppLanguage::english);
    // The sentence on the quartile is the last note, after the verdict.
    EXPECT_EQ(phrasing.usual(facts).notes.back(), c.english);
    speak(AppLanguage::spanish);
    EXPECT_EQ(phrasing.usual(facts).notes.back(), c.spanish);
  }
}

TEST_F(PhrasingTest, ReceiptAndLedgerCardsByFigure) {
  speak(AppLanguage::english);
  // Three of 40 payments are 7.5%, or 750 basis points, so the share and its basis agree. The tax
  // has an amount but no lines, and the basis goes by the lines.
  const AssistantReceipts receipts{.scanned = 3,
                                   .movements = 40,
                                   .coveredBasisPoints = 750,
                                   .discounts = euros(420),
                                   .discountLines = 5,
                                   .tax = euros(1234),
                                   .taxLines = 0};
  const DateWindow window = DateWindow::thisMonth();
  const auto tax = hiding.receipts(receipts, "tax", window);
  EXPECT_EQ(tax.headline, hiding.moneyText(euros(1234)));
  EXPECT_EQ(tax.basis, "No receipt printed tax on its own line");
  TransactionFilter withLines;
  withLines.dates = window;
  withLines.lineCoverage = LineCoverage::hasLines;
  EXPECT_EQ(tax.link, AssistantLink::movements(withLines));
  // A share is no amount of money, so it stays readable even with the hiding phrasing.
  EXPECT_EQ(hiding.receipts(receipts, "coveredShare", window).headline, "7.5%");
  EXPECT_EQ(phrasing.receipts(receipts, "coveredShare", window).basis,
            "3 of 40 payments have a receipt");
  EXPECT_EQ(phrasing.receipts(receipts, "discounts", window).basis,
            "Taken off by 5 discount lines");
  const auto count = phrasing.receipts(receipts, "", window);
  EXPECT_EQ(count.headline, "3 receipts");
  EXPECT_EQ(count.basis, "Of 40 payments");

  AssistantLedgerFacts ledger{.movements = 12, .uncategorized = 1, .unlinkedLines = 2};
  // Three steps lead to a rate: no currency named, a currency without a rate, and both. The first
  // two still give a headline, with the currency's code added once it is known.
  const auto noRate = phrasing.ledger(ledger, "exchangeRate");
  EXPECT_EQ(noRate.headline, "No exchange rate is stored for that currency");
  EXPECT_FALSE(noRate.basis);
  EXPECT_FALSE(noRate.link);
  ledger.rateFor = CurrencyCode("USD");
  EXPECT_EQ(phrasing.ledger(ledger, "exchangeRate").headline, "No exchange rate is stored for USD");
  // The rate is a whole number with its count of decimals: 108500 with 5 of them is 1.08500, shown
  // without the trailing zeros. Being no amount of the user's, it is not masked either.
  ledger.rate =
      FXRate(Uuid::random(), CurrencyCode::eur(), CurrencyCode("USD"), 108500, 5, {2026, 3, 14});
  const auto rate = hiding.ledger(ledger, "exchangeRate");
  EXPECT_EQ(rate.headline, "1 EUR = 1.085 USD");
  EXPECT_EQ(rate.basis, "Stored for " + phrasing.dateText({2026, 3, 14}));
  const auto uncategorized = phrasing.ledger(ledger, "uncategorizedCount");
  EXPECT_EQ(uncategorized.headline, "1 transaction");
  // The count leads to the transactions it counted, those without a category.
  TransactionFilter missing;
  missing.missing = {MissingDimension::category};
  EXPECT_EQ(uncategorized.link, AssistantLink::movements(missing));
  EXPECT_EQ(phrasing.ledger(ledger, "unlinkedLines").headline, "2 receipt items");
  const auto first = phrasing.ledger(ledger, "");
  // No first date was given, so there is no headline, while the basis still says what the card is
  // about.
  EXPECT_FALSE(first.headline);
  EXPECT_EQ(first.basis, "The first day with transactions");

  // The facts hold no text of their own. The same ones read in Spanish after the switch, with a
  // comma in the rate.
  speak(AppLanguage::spanish);
  EXPECT_EQ(phrasing.ledger(ledger, "exchangeRate").headline, "1 EUR = 1,085 USD");
  EXPECT_EQ(phrasing.receipts(receipts, "", window).basis, "De 40 pagos");
}

}  // namespace
}  // namespace assistant_holdings_cards_test
}  // namespace coffer
