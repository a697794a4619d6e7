/*
 * Tests how a transaction filter turns into a row of chips and how each chip takes its own clause
 * out again. The first three tests call the function that makes the chips from a filter and the
 * store's records; the last two press, scroll and focus the buttons of the real row, whose binding
 * writes into the fixture's filter. Chip names come from the store, so records have to be saved
 * and reloaded before names are compared.
 */
#include "app/ledger/ledger_filter_chips.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QScrollArea>
#include <QTest>
#include <QWheelEvent>

#include "app/ledger/ledger_header.h"
#include "app/tests/ledger/ledger_fixture.h"
#include "core/dates/date_labels.h"

namespace coffer {
namespace ledger_filter_chips_test {
namespace {

using testing::waitFor;

class FilterChips : public testing::LedgerScreenTest {
 protected:
  // Worked out afresh from the current filter on each call, in chip order, so a test can change
  // the filter and simply ask again.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& chip : ledgerFilterChips(filter, s.store)) found.push_back(chip.name);
    return found;
  }
  // Reloads first, so a test only has to add its records and set the filter before calling it. The
  // width of 600 leaves room for the three chips the tests use.
  LedgerFilterChips& show() {
    reload();
    chips = std::make_unique<LedgerFilterChips>(
        kit::Binding<TransactionFilter>{[this] { return filter; },
                                        [this](TransactionFilter f) {
                                          // The write only stores and counts. Nothing here
                                          // refreshes the row, so the tests also rely on it
                                          // redrawing itself after a press.
                                          filter = std::move(f);
                                          ++writes;
                                        }},
        s.store);
    chips->resize(600, 40);
    chips->show();
    return *chips;
  }
  // Chips within a group follow the text of their ids, not their names, so Beta may come before
  // Alpha and the expected order has to be worked out at run time.
  static std::pair<Uuid, Uuid> ordered(const Uuid& a, const Uuid& b) {
    return a.uuidString() < b.uuidString() ? std::pair{a, b} : std::pair{b, a};
  }

  TransactionFilter filter;
  int writes = 0;
  // Declared after the filter so that it is destroyed first, as its binding reads and writes that
  // field.
  std::unique_ptr<LedgerFilterChips> chips;
};

TEST_F(FilterChips, MakesOneChipPerNamedThingInGroupOrder) {
  Category a = category("Alpha");
  Category b = category("Beta");
  Tag tag;
  tag.id = Uuid::random();
  tag.name = "Trip";
  ASSERT_TRUE(waitFor(s.store.saveTag(tag)));
  const Payee shop = payee("Shop");
  const Account cash = account("Cash");
  reload();
  filter.accountIDs = {cash.id};  // one account alone makes no chip
  EXPECT_TRUE(names().empty());

  filter.categoryIDs = {a.id, b.id, Uuid::random()};  // the unknown one is passed over
  filter.tagIDs = {tag.id};
  filter.payeeIDs = {shop.id};
  // Alpha is now both included and excluded; these are separate clauses and each gets a chip.
  filter.excludedCategoryIDs = {a.id};
  filter.statuses = {TransactionStatus::cleared};
  const auto [first, second] = ordered(a.id, b.id);
  const auto found = ledgerFilterChips(filter, s.store);
  // The named things first; the exclusion and the status follow them.
  ASSERT_EQ(found.size(), 6U);
  // An id is a letter for the group followed by the record's id, which keeps chips of different
  // groups apart.
  EXPECT_EQ(found[0].id, "c" + first.uuidString());
  EXPECT_EQ(found[1].id, "c" + second.uuidString());
  EXPECT_EQ(found[2].id, "t" + tag.id.uuidString());
  EXPECT_EQ(found[2].name, "Trip");
  EXPECT_EQ(found[3].id, "p" + shop.id.uuidString());
  EXPECT_EQ(found[3].name, "Shop");
  EXPECT_EQ(found[4].name, "Except Alpha");
  EXPECT_EQ(found[5].name, "Confirmed");
  // A removal touches its own set only.
  TransactionFilter changed = filter;
  // The removal edits the filter it is given, here a copy. Putting the tags back and comparing the
  // whole filter shows that no other clause was touched.
  found[2].remove(changed);
  EXPECT_TRUE(changed.tagIDs.empty());
  changed.tagIDs = filter.tagIDs;
  EXPECT_EQ(changed, filter);

  // An exclusion alone narrows the list too: it has its chip.
  filter = TransactionFilter{};
  filter.excludedCategoryIDs = {a.id};
  EXPECT_EQ(names(), std::vector<std::string>{"Except Alpha"});
}

TEST_F(FilterChips, EveryClauseTheFilterSheetSetsHasAChipThatTakesOnlyItOut) {
  reload();
  const CurrencyCode eur = CurrencyCode::eur();
  // The period capsule shows its own four windows: no chip for them.
  for (const DateWindow& shown : PeriodSegments::windows()) {
    filter.dates = shown;
    EXPECT_TRUE(names().empty());
  }
  // From here each line adds one clause, and the expected names below follow in chip order.
  filter.dates = DateWindow::between(CalendarDate{2026, 2, 1}, CalendarDate{2026, 2, 15});
  // With a minimum alone the chip reads "At least"; adding a maximum later turns the same chip
  // into a range.
  filter.minimumAmount = Money(5000, eur);
  filter.flows = {LedgerFlow::expense};
  filter.weekdays = {6};
  filter.lineCoverage = LineCoverage::hasLines;
  filter.quantityUnits = {PackageUnit::kilogram};
  // Quantities are held in thousandths, so 1500 reads as 1.5.
  filter.minimumQuantityMilli = 1500;
  // Dates are labelled with the interface's locale and the store's current year, so the
  // expectation does not hard-code either.
  const auto day = [this](const CalendarDate& date) {
    return shortLabel(date, interfaceLocale(), s.store.today().year);
  };
  const std::vector<std::string> expected = {day({2026, 2, 1}) + " – " + day({2026, 2, 15}),
                                             "At least €50.00",
                                             "Spending",
                                             "Saturday",
                                             "Only transactions with items",
                                             "Only what is sold by the kilo",
                                             "Quantity \u2265 1.5"};
  EXPECT_EQ(names(), expected);
  filter.maximumAmount = Money(20000, eur);
  // The maximum joins the minimum in the second chip and makes no chip of its own, so the count
  // stays at seven.
  EXPECT_EQ(names()[1], "€50.00 – €200.00");

  // Each chip takes out its clause and nothing else.
  const TransactionFilter full = filter;
  for (const LedgerFilterChip& chip : ledgerFilterChips(full, s.store)) {
    SCOPED_TRACE(chip.name);
    TransactionFilter changed = full;
    chip.remove(changed);
    EXPECT_NE(changed, full);
    const std::vector<LedgerFilterChip> left = ledgerFilterChips(changed, s.store);
    // Seven chips less the one removed leaves six. Checking the ids as well shows that the right
    // one went.
    EXPECT_EQ(left.size(), expected.size() - 1);
    for (const LedgerFilterChip& other : left) EXPECT_NE(other.id, chip.id);
  }
  TransactionFilter changed = full;
  ledgerFilterChips(full, s.store)[0].remove(changed);
  // Taking out the period means all time, which is the value for no limit on dates.
  EXPECT_EQ(changed.dates, DateWindow::allTime());
  // The chip was made from the full filter but is applied to one whose dates are already gone, so
  // a removal does not depend on the filter it came from. It clears both ends of the range.
  ledgerFilterChips(full, s.store)[1].remove(changed);
  EXPECT_FALSE(changed.minimumAmount);
  EXPECT_FALSE(changed.maximumAmount);
}

TEST_F(FilterChips, ArchivedRecordsKeepTheirChipAndSharedAccountNamesGetTheirCurrency) {
  Category old = testing::makeCategory("Old");
  old.isArchived = true;
  s.space.write([&](Connection& db) { testing::seedCategory(db, old); });
  // Two accounts share a name and differ in currency, so each gets its currency added; "Card" is
  // unique and stays bare.
  const Account cashEUR = account("Cash");
  const Account cashUSD = account("Cash", "USD");
  const Account card = account("Card");
  reload();
  filter.categoryIDs = {old.id};
  EXPECT_EQ(names(), std::vector<std::string>{"Old"});
  filter = TransactionFilter{};
  filter.accountIDs = {cashEUR.id, cashUSD.id, card.id};
  std::vector<std::string> shown = names();
  // The chips come in the order of their ids, so the names are sorted before they are compared.
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"Card", "Cash \u00B7 EUR", "Cash \u00B7 USD"}));
}

TEST_F(FilterChips, PressingAChipTakesItOutAndTheRowGoesWithTheLast) {
  const Account a = account("A");
  const Account b = account("B");
  const Account c = account("C");
  filter.accountIDs = {a.id, b.id, c.id};
  LedgerFilterChips& view = show();
  ASSERT_EQ(view.buttons().size(), 3U);
  EXPECT_GT(view.height(), 0);
  EXPECT_TRUE(view.buttons()[0]->accessibleName().startsWith(QStringLiteral("Remove the filter ")));
  QTest::mouseClick(view.buttons()[0], Qt::LeftButton);
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(filter.accountIDs.size(), 2U);
  ASSERT_EQ(view.buttons().size(), 2U);
  // The buttons are fetched again, since the first press has changed the row. This press leaves
  // one account, and a lone account makes no chip, so the last two chips go together.
  QTest::mouseClick(view.buttons()[1], Qt::LeftButton);
  // One account left: its chip goes too, and the row takes no room.
  EXPECT_EQ(filter.accountIDs.size(), 1U);
  EXPECT_TRUE(view.buttons().empty());
  EXPECT_EQ(view.height(), 0);
}

// Narrowed below its chips, the row is cut under a fade at the end where
// chips lie beyond, and scrolls there with the wheel or the focus.
TEST_F(FilterChips, ANarrowRowFadesWhereChipsLieBeyondAndScrollsToThem) {
  const Category groceries = category("Groceries");
  const Account a = account("Savings");
  const Account b = account("Everyday checking");
  filter.categoryIDs = {groceries.id};
  filter.accountIDs = {a.id, b.id};
  LedgerFilterChips& view = show();
  ASSERT_EQ(view.buttons().size(), 3U);
  EXPECT_FALSE(view.hidesLeadingChips());
  EXPECT_FALSE(view.hidesTrailingChips());

  // The width now ends at the right edge of the second chip, which puts the third one out of
  // sight.
  view.resize(view.buttons()[1]->geometry().right(), view.height());
  QCoreApplication::processEvents();
  EXPECT_FALSE(view.hidesLeadingChips());
  EXPECT_TRUE(view.hidesTrailingChips());

  // A turn of -1200 is ten notches of 120, enough to reach the end of the row. It is a vertical
  // turn, which the row has to take as sideways scrolling.
  QWheelEvent wheel(QPointF(10, 10), view.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -1200),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(view.scrollArea()->viewport(), &wheel);
  EXPECT_TRUE(view.hidesLeadingChips());
  EXPECT_FALSE(view.hidesTrailingChips());
  // The right end of the last chip must reach at least to where the fade strip begins.
  EXPECT_GE(view.buttons()[2]->mapTo(&view, QPoint(0, 0)).x() + view.buttons()[2]->width(),
            view.width() - LedgerFilterChips::kFadeWidth);

  // Tab back to the first chip brings it into view.
  view.buttons()[2]->setFocus();
  QTest::keyClick(view.buttons()[2], Qt::Key_Backtab);
  // Sent to the second chip, which the first Backtab should have focused; the check below confirms
  // that both steps landed.
  QTest::keyClick(view.buttons()[1], Qt::Key_Backtab);
  ASSERT_TRUE(view.buttons()[0]->hasFocus());
  // A negative position would mean the first chip is still cut off on the left.
  EXPECT_GE(view.buttons()[0]->mapTo(&view, QPoint(0, 0)).x(), 0);
  EXPECT_FALSE(view.hidesLeadingChips());
}

}  // namespace
}  // namespace ledger_filter_chips_test
}  // namespace coffer
