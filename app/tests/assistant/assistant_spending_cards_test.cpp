// The cards of spending answers and of products and prices.
#include <gtest/gtest.h>

#include "app/assistant/assistant_phrasing.h"
#include "app/tests/assistant/phrasing_support.h"

namespace coffer {
namespace assistant_spending_cards_test {
namespace {

using testing::PhrasingTest;

// The random category makes the answer's filter differ from a default one, so a link that matches
// it must have been built from this answer's query.
AssistantAnswer answerWith(AssistantFacts facts) {
  AssistantAnswer answer = AssistantAnswer::of(testing::euroPlan(), std::move(facts));
  answer.query.filter.categoryIDs = {Uuid::random()};
  return answer;
}

TEST_F(PhrasingTest, ShareRateAndTypicalMonthEndWithTheAnswersTransactions) {
  speak(AppLanguage::english);
  // No ratio is set, so the headline reports no total even though the whole is €100.00; the
  // headline does not work it out from the two amounts.
  const AssistantShare share{
      .part = {euros(2500), 4}, .whole = {euros(10000), 30}, .ofIncome = true};
  const AssistantAnswer answer = answerWith(share);
  const auto shareCard = phrasing.share(share, answer);
  EXPECT_EQ(shareCard.headline, "No total to compare with");
  EXPECT_EQ(shareCard.basis, "€25.00 of €100.00 that came in");
  // The count is that of the part, 4, and not the 30 of the whole, because the link opens the
  // transactions of the part.
  EXPECT_EQ(shareCard.notes, std::vector<std::string>{"Over 4 transactions"});
  EXPECT_EQ(shareCard.link, AssistantLink::movements(answer.query.filter));
  EXPECT_EQ(shareCard.linkTitle, "See the transactions");

  // 9000 cents over 30 days is 300 a day. The value is given here, not worked out by the card.
  AssistantRate rate{.total = {euros(9000), 10},
                     .days = 30,
                     .perDay = euros(300),
                     .first = CalendarDate{2026, 1, 4},
                     .last = CalendarDate{2026, 2, 1},
                     .byCategory = {{"c", "Food", euros(9000), 10}}};
  AssistantAnswer tagged = answerWith(rate);
  const auto untagged = phrasing.perDay(rate, tagged);
  EXPECT_EQ(untagged.headline, "€3.00 a day");
  EXPECT_EQ(untagged.basis, "€90.00 over 30 days");
  EXPECT_TRUE(untagged.notes.empty());
  EXPECT_EQ(untagged.rows.size(), 1u);
  // The span of dates is noted once a tag is among the filters, here in second place. It needs
  // both ends: without the last date the note goes away.
  tagged.plan.interpretation.filters = {{.kind = AssistantNameKind::category, .names = {"Food"}},
                                        {.kind = AssistantNameKind::tag, .names = {"Trip"}}};
  EXPECT_EQ(phrasing.perDay(rate, tagged).notes, std::vector<std::string>{"From Jan 4 to Feb 1"});
  rate.last = std::nullopt;
  EXPECT_TRUE(phrasing.perDay(rate, tagged).notes.empty());

  // Two months with no typical amount set: the headline says there is too little data, but the
  // months are still listed.
  const AssistantTypicalMonth typical{.months = {{{2026, 1}, euros(100)}, {{2026, 2}, euros(200)}}};
  const auto month = phrasing.typicalMonth(typical, answer);
  EXPECT_EQ(month.headline, "Not enough data yet");
  EXPECT_EQ(month.basis, "Typical of the last 2 months");
  ASSERT_EQ(month.rows.size(), 2u);
  // The months were given oldest first and the rows come newest first.
  EXPECT_EQ(month.rows[0].id, "2026-02");
  EXPECT_FALSE(month.rows[0].detail);
  EXPECT_FALSE(month.rows[0].link);
  EXPECT_EQ(month.link, AssistantLink::movements(answer.query.filter));
}

TEST_F(PhrasingTest, ChangesAgainstAPeriodOrAUsualMonth) {
  speak(AppLanguage::english);
  const Uuid payee = Uuid::random();
  AssistantChanges facts{.kind = AssistantChanges::Kind::down,
                         .dimension = GroupDimension::payee,
                         .previousEarliest = CalendarDate{2026, 2, 1},
                         .previousLatest = CalendarDate{2026, 2, 28}};
  const AssistantAnswer answer = answerWith(facts);
  // With no rows the card still names the period it compared against and offers its link button.
  const auto empty = phrasing.changes(facts, answer);
  EXPECT_EQ(empty.headline, "Nothing moved that way");
  EXPECT_EQ(empty.basis,
            "Against " + phrasing.rangeText(CalendarDate{2026, 2, 1}, CalendarDate{2026, 2, 28}));
  EXPECT_TRUE(empty.showsLinkButton());

  facts.rows = {{.key = {.id = payee.uuidString(), .label = "Bakery"},
                 .current = euros(1000),
                 .previous = euros(3000),
                 .delta = euros(-2000),
                 .n = 2},
                {.key = {.id = "-", .token = "-"},
                 .current = euros(0),
                 .previous = euros(500),
                 .delta = euros(-500)}};
  const auto down = hiding.changes(facts, answer);
  EXPECT_FALSE(down.headline);
  EXPECT_EQ(down.rows[0].label, "Bakery");
  // The amount is masked here but its minus stays, so the direction of the change can still be
  // read.
  EXPECT_EQ(down.rows[0].value.substr(0, 1), "-");
  EXPECT_FALSE(down.rows[0].isFlagged);
  EXPECT_EQ(down.rows[1].label, "Not recorded");
  // A row's link keeps the answer's own filter, category included, and adds the payee to it. The
  // row without a payee cannot be narrowed and opens the answer's filter as it is.
  TransactionFilter atBakery = answer.query.filter;
  atBakery.payeeIDs = {payee};
  EXPECT_EQ(down.rows[0].link, AssistantLink::movements(atBakery));
  EXPECT_EQ(down.rows[1].link, AssistantLink::movements(answer.query.filter));

  // The same rows are now flagged although their change is negative: the flag follows the kind of
  // comparison, not the sign of each row.
  facts.kind = AssistantChanges::Kind::aboveUsual;
  const auto usual = phrasing.changes(facts, answer);
  EXPECT_EQ(usual.basis, "Against a typical month: the 6 months before, over the same days");
  EXPECT_TRUE(usual.rows[0].isFlagged);
  EXPECT_EQ(usual.rows[0].detail, "€10.00 against €30.00");
}

TEST_F(PhrasingTest, PlacesAndSearchesHaveNoCardLink) {
  speak(AppLanguage::english);
  const AssistantPlaces places{.isNew = false,
                               .rows = {{Uuid::random(), "Bakery", {2026, 1, 2}, 3, euros(900)}}};
  const auto gone = phrasing.places(places);
  EXPECT_EQ(gone.headline, "1 place not visited since");
  // The card must build its rows with the same method that is called here for a single one, so the
  // two cannot drift apart.
  EXPECT_EQ(gone.rows[0], phrasing.placeRow(places.rows[0], false));
  EXPECT_FALSE(gone.link);
  // An empty list of places still gets a counted headline, unlike the search below, which has its
  // own words for nothing found.
  EXPECT_EQ(phrasing.places({.isNew = true}).headline, "0 new places");

  const auto nothing = phrasing.movements({.n = 0, .text = "parking"});
  EXPECT_EQ(nothing.headline, "Nothing found");
  EXPECT_EQ(nothing.basis, "Matching \u201cparking\u201d, 0 found");
  EXPECT_FALSE(nothing.link);
  const AssistantMovement movement{Uuid::random(), {2026, 3, 1}, std::nullopt, "Bar", euros(450)};
  // Nine were found and one is listed. With rows to show and no search text, the card has neither
  // headline nor basis.
  const auto found = phrasing.movements({.movements = {movement}, .n = 9});
  EXPECT_FALSE(found.headline);
  EXPECT_FALSE(found.basis);
  EXPECT_EQ(found.rows, std::vector<AssistantCardContent::Row>{phrasing.movementRow(movement)});
}

// The unit price and the amount paid are independent: paying 260 at 130 a litre stands for a
// two-litre purchase. The quantity is fixed, so a test that depends on it needs its own point.
AssistantPricePoint point(CalendarDate date, std::optional<std::string> shop, std::int64_t unit,
                          std::int64_t paid) {
  return {.date = date,
          .payeeName = std::move(shop),
          .unitPrice = Money(unit, CurrencyCode::eur()),
          .paid = Money(paid, CurrencyCode::eur()),
          .quantityMilli = 1000};
}

TEST_F(PhrasingTest, PriceCardsByFigure) {
  speak(AppLanguage::english);
  AssistantPrice facts{.productID = Uuid::random(),
                       .name = "Milk",
                       .unit = PackageUnit::litre,
                       .n = 6,
                       .typical = Measured<Money>{euros(110), 6},
                       .lowest = DatedMoney{euros(95), {2025, 11, 2}},
                       .highest = DatedMoney{euros(130), {2026, 3, 1}},
                       .latest = point({2026, 3, 1}, "Corner", 130, 260),
                       .first = point({2025, 11, 2}, std::nullopt, 95, 95)};
  facts.shops = {{.name = std::nullopt,
                  .median = {euros(120), 4},
                  .cheapest = {euros(95), {2025, 11, 2}},
                  .latestPaid = euros(260)}};
  // Copies of both ends, taken while they are set; clearing first or latest further down does not
  // change this list.
  facts.purchases = {*facts.latest, *facts.first};

  const auto last = phrasing.price(facts, "");
  // The headline is the amount paid, €2.60, and the price per litre goes to the basis. The
  // typical, lowest and highest notes are per litre too.
  EXPECT_EQ(last.headline, "€2.60");
  EXPECT_EQ(last.basis, phrasing.dateText({2026, 3, 1}) + " · Corner · €1.30/l");
  EXPECT_EQ(last.notes, (std::vector<std::string>{
                            "Typical €1.10/l, across 6 purchases",
                            "Lowest €0.95/l on " + phrasing.dateText({2025, 11, 2}) +
                                ", highest €1.30/l on " + phrasing.dateText({2026, 3, 1})}));
  ASSERT_EQ(last.rows.size(), 1u);
  // A shop with no name still needs an id for its row, and a dash serves for it.
  EXPECT_EQ(last.rows[0].id, "-");
  EXPECT_EQ(last.rows[0].label, "Not recorded");
  EXPECT_EQ(last.rows[0].detail,
            "Typical, of 4 purchases; cheapest €0.95/l on " + phrasing.dateText({2025, 11, 2}));
  EXPECT_EQ(last.rows[0].value, "€1.20/l");
  EXPECT_EQ(last.link, AssistantLink::product(facts.productID));
  EXPECT_EQ(last.linkTitle, "Open Milk");

  const auto change = phrasing.price(facts, "change");
  // No change has been set yet, so there is no percentage, though the basis is still present
  // because the first purchase is known.
  EXPECT_EQ(change.headline, "Not enough data yet");
  EXPECT_TRUE(change.basis);
  const auto purchases = hiding.price(facts, "purchases");
  // The number of purchases is not an amount of money, so it stays readable when amounts are
  // hidden. Of the two notes above, the typical price is the one that remains.
  EXPECT_EQ(purchases.headline, "6 purchases");
  EXPECT_EQ(purchases.notes.size(), 1u);
  ASSERT_EQ(purchases.rows.size(), 2u);
  EXPECT_EQ(purchases.rows[1].id, facts.first->identity());
  EXPECT_EQ(purchases.rows[1].label, "Not recorded");
  EXPECT_EQ(purchases.notes[0],
            "Typical " + hiding.moneyText(euros(110)) + "/l, across 6 purchases");

  facts.first = std::nullopt;
  // The percentage comes from this field and not from comparing the two purchases, so the headline
  // survives without a first purchase. The basis does not.
  facts.changeBasisPoints = -1250;
  facts.perPackage = euros(250);
  const auto noFirst = phrasing.price(facts, "change");
  EXPECT_EQ(noFirst.headline, "-12.5%");
  EXPECT_FALSE(noFirst.basis);
  // The product's unit is still litres, but the price per package takes its suffix from the
  // package's own unit, which is not set until the next line.
  EXPECT_EQ(phrasing.price(facts, "perPackage").headline, "€2.50");
  facts.packageUnit = PackageUnit::kilogram;
  EXPECT_EQ(phrasing.price(facts, "perPackage").headline, "€2.50/kg");
  facts.perPackage = std::nullopt;
  EXPECT_EQ(phrasing.price(facts, "perPackage").headline, "The package size is not known");

  // Without a unit the price per unit leaves the basis, and without a shop name that part goes as
  // well, with no separator left behind.
  facts.unit = std::nullopt;
  facts.latest->payeeName = std::nullopt;
  EXPECT_EQ(phrasing.price(facts, "").basis, phrasing.dateText({2026, 3, 1}));
  facts.latest = std::nullopt;
  EXPECT_FALSE(phrasing.price(facts, "").headline);
}

TEST_F(PhrasingTest, BasketProductChangesAndQuantities) {
  speak(AppLanguage::english);
  // The two counters are set by hand and not counted from the rows, so the headline can be tested
  // apart from them.
  AssistantBasket basket{.first = {"a", "Lidl", euros(0), 0},
                         .second = {"b", "Aldi", euros(0), 0},
                         .cheaperAtFirst = 1,
                         .cheaperAtSecond = 1};
  basket.rows = {{Uuid::random(), "Bread", {euros(120), 3}, {euros(150), 2}, PackageUnit::unit},
                 {Uuid::random(), std::nullopt, {euros(200), 1}, {euros(200), 1}, std::nullopt},
                 {Uuid::random(), "Tea", {euros(300), 1}, {euros(250), 1}, std::nullopt}};
  const auto tie = hiding.basket(basket);
  // One product each is a tie, and the first shop is the one named.
  EXPECT_EQ(tie.headline, "1 of 3 cheaper at Lidl");
  EXPECT_EQ(tie.rows[0].value, "Lidl");
  // Equal prices name neither shop. The winner of each row shows even while the prices themselves
  // are masked.
  EXPECT_EQ(tie.rows[1].value, "=");
  EXPECT_EQ(tie.rows[2].value, "Aldi");
  EXPECT_EQ(tie.rows[0].detail, "Lidl " + hiding.moneyText(euros(120)) + "/ud · Aldi " +
                                    hiding.moneyText(euros(150)) + "/ud");
  EXPECT_FALSE(tie.link);
  // The rows stay the same; raising this counter alone moves the headline to the second shop.
  basket.cheaperAtSecond = 2;
  EXPECT_EQ(phrasing.basket(basket).headline, "2 of 3 cheaper at Aldi");

  AssistantProductChanges changes{.rise = true};
  EXPECT_EQ(phrasing.productChanges(changes).headline, "Nothing moved that way");
  // From €1.00 to €1.25 is a quarter more, which is 2500 hundredths of a percent.
  changes.rows = {{.productID = Uuid::random(),
                   .first = {euros(100), {2025, 6, 1}},
                   .last = {euros(125), {2026, 3, 1}},
                   .changeBasisPoints = 2500,
                   .unit = PackageUnit::kilogram}};
  const auto rises = phrasing.productChanges(changes);
  EXPECT_FALSE(rises.headline);
  EXPECT_EQ(rises.basis, "First purchase against the last");
  EXPECT_EQ(rises.rows[0].value, "+25%");
  EXPECT_TRUE(rises.rows[0].isFlagged);
  EXPECT_EQ(rises.rows[0].detail, "€1.00/kg on " + phrasing.dateText({2025, 6, 1}) +
                                      ", €1.25/kg on " + phrasing.dateText({2026, 3, 1}));
  // The same rise is flagged or not according to the argument, which tells the row whether the
  // card is about rises.
  EXPECT_FALSE(phrasing.productChangeRow(changes.rows[0], false).isFlagged);

  const AssistantQuantity litres{.productID = Uuid::random(),
                                 .name = "Milk",
                                 .quantityMilli = 2500,
                                 .unit = PackageUnit::litre,
                                 .lines = 4,
                                 .spent = euros(500)};
  struct Case {
    std::optional<std::int64_t> months;
    std::string value;
  };
  // Quantities are in thousandths and are spread over the months: 2500 over 3 is 833, shown as
  // 0.833 l. No months, zero and one all leave 2.5 l, so zero never becomes a divisor.
  for (const Case& c :
       {Case{std::nullopt, "2.5 l"}, Case{0, "2.5 l"}, Case{1, "2.5 l"}, Case{3, "0.833 l"}}) {
    // Quantities are not money, so the phrasing that hides amounts prints them in full.
    const auto card = hiding.quantity({.rows = {litres}, .months = c.months});
    EXPECT_EQ(card.rows[0].value, c.value);
    EXPECT_EQ(card.rows[0].id, litres.identity());
    EXPECT_EQ(card.rows[0].link, AssistantLink::product(litres.productID));
  }
  EXPECT_EQ(phrasing.quantity({.rows = {litres}}).rows[0].detail, "4 purchases, €5.00");
  // Even with no rows the basis says that the figure is a monthly one and over how many months.
  const auto empty = phrasing.quantity({.months = 3});
  EXPECT_EQ(empty.headline, "Nothing yet");
  EXPECT_EQ(empty.basis, "A month, over the last 3 months");

  speak(AppLanguage::spanish);
  // A single month has its own wording in Spanish, without the number.
  EXPECT_EQ(phrasing.quantity({.months = 1}).basis, "Al mes, en el último mes");
  // The basket still has the raised counter from above, so the second shop is named here too.
  EXPECT_EQ(phrasing.basket(basket).headline, "2 de 3 más baratos en Aldi");
}

}  // namespace
}  // namespace assistant_spending_cards_test
}  // namespace coffer
