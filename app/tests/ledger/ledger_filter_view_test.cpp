/*
 * Drives the filter sheet through its own widgets over a seeded ledger and checks the
 * TransactionFilter that comes back. The fixture owns the filter; the sheet reads and writes it
 * through a binding, so a press can be checked on both sides: the stored clause and the ticked
 * rows. Rows must be seeded before open(), which reloads the store, builds the sheet and waits for
 * its products. A test that changes the filter itself calls refresh() before it looks at the sheet
 * again. The window, bound and weekday rules are also tested as plain functions, with today passed
 * in. Expected dates on the sheet take 15 March 2026 as today.
 */
#include "app/ledger/ledger_filter_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "app/categories/category_checklist.h"
#include "app/kit/date_field.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/ledger/ledger_screens_internal.h"
#include "app/model/display_labels.h"
#include "app/tests/ledger/ledger_fixture.h"
#include "app/tests/support/waiting.h"

namespace coffer {
namespace ledger_filter_view_test {
namespace {

using ledger_screens::CheckRow;
using testing::spinUntil;
using testing::waitFor;
namespace edits = filter_editing;

// The view is declared last and so destroyed first: its binding captures this fixture and reads
// the filter, and it was built on the store in the base class.
class FilterSheet : public testing::LedgerScreenTest {
 protected:
  // Call it after seeding and after setting any starting filter. A second call would replace the
  // view, and references from the first would dangle.
  LedgerFilterView& open() {
    reload();
    view = std::make_unique<LedgerFilterView>(
        s.store, kit::Binding<TransactionFilter>{[this] { return filter; },
                                                 [this](TransactionFilter f) {
                                                   filter = std::move(f);
                                                   // Counts a write even when the value is unchanged,
                                                   // so a test can tell "nothing written" from "the
                                                   // same filter written again".
                                                   ++writes;
                                                 }});
    view->resize(480, 800);
    view->show();
    // Active, so a field given the focus has it at once: the sheet leaves
    // the text of the field being typed in alone.
    QApplication::setActiveWindow(view.get());
    // The products arrive after the view is built, and the link, the list and the failure text
    // depend on them. EXPECT is used because ASSERT needs a function that returns void.
    EXPECT_TRUE(spinUntil([&] { return !view->isLoadingProducts(); }));
    return *view;
  }
  // click() does nothing on a disabled button, so the checks turn a silent miss into a failure. A
  // failed ASSERT leaves this helper but not the calling test, which goes on with its next line.
  static void press(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    button->click();
  }
  // Searches the whole view, so a row ticked by mistake in another section shows up too. Rows
  // hidden within the sheet are left out.
  std::vector<CheckRow*> ticked() const {
    std::vector<CheckRow*> found;
    for (CheckRow* row : view->findChildren<CheckRow*>()) {
      if (row->isTicked() && row->isVisibleTo(view.get())) found.push_back(row);
    }
    return found;
  }
  // A bound that is not set shows "Select" alone; one that is set shows the date and its clear
  // button. isVisible() needs the sheet itself on screen, which open() sees to.
  static bool showsSelect(const LedgerFilterView::BoundRow& row) {
    return row.select->isVisible() && !row.date->isVisible() && !row.clear->isVisible();
  }

  TransactionFilter filter;
  int writes = 0;
  std::unique_ptr<LedgerFilterView> view;
};

TEST_F(FilterSheet, AnEmptyFilterChecksNothingAndCannotBeCleared) {
  account("Cash");
  LedgerFilterView& v = open();
  EXPECT_EQ(v.stack()->title(), QStringLiteral("Filter"));
  EXPECT_TRUE(ticked().empty());
  EXPECT_TRUE(showsSelect(v.fromRow()));
  EXPECT_TRUE(showsSelect(v.toRow()));
  EXPECT_TRUE(v.minimumField()->text().isEmpty());
  EXPECT_TRUE(v.maximumField()->text().isEmpty());
  // Both buttons need something to act on: a clause to clear, and a chosen category to turn into
  // an exclusion.
  EXPECT_FALSE(v.clearButton()->isEnabled());
  EXPECT_FALSE(v.exclusionRow()->isEnabled());
  ASSERT_EQ(v.accountRows().size(), 1U);
  EXPECT_EQ(v.accountRows()[0]->title(), QStringLiteral("Cash"));
  // No tag, no product: neither is offered.
  EXPECT_EQ(v.tagSection(), nullptr);
  EXPECT_EQ(v.productsLink(), nullptr);
  // Sections without a header, or with an empty one, are passed over, so the list below is the
  // titled sections in order.
  std::vector<QString> headers;
  for (kit::FormSection* section : v.form()->sections()) {
    if (section->header() != nullptr && !section->header()->text().isEmpty()) {
      headers.push_back(section->header()->text());
    }
  }
  EXPECT_EQ(headers,
            (std::vector<QString>{"Date range", "Amount", "Kind of transaction", "Accounts",
                                  "Categories", "Status", "Day of the week", "Receipt items"}));
  // "Done" writes nothing.
  v.doneButton()->click();
  // The count starts before the sheet is built, so this also shows that opening it writes nothing
  // back.
  EXPECT_EQ(writes, 0);
}

TEST_F(FilterSheet, PresetsCheckOnlyTheirOwnWindowAndFillFromAndTo) {
  LedgerFilterView& v = open();
  press(v.presetRow(LedgerWindow::thisMonth));
  // The preset is stored as a window of its own, not as the days it covers today.
  EXPECT_EQ(filter.dates, DateWindow::thisMonth());
  EXPECT_EQ(ticked(), std::vector<CheckRow*>{v.presetRow(LedgerWindow::thisMonth)});
  EXPECT_TRUE(v.fromRow().date->isVisible());
  // The field holds a point in time, so the expected first day is turned into milliseconds since
  // the epoch and compared as an instant.
  EXPECT_EQ(v.fromRow().date->selection(),
            QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               noonDate({2026, 3, 1}).time_since_epoch())
                                               .count()));
  EXPECT_TRUE(v.clearButton()->isEnabled());
  // A second press on the ticked preset takes it off again and leaves all time.
  press(v.presetRow(LedgerWindow::thisMonth));
  EXPECT_EQ(filter.dates, DateWindow::allTime());
  EXPECT_TRUE(showsSelect(v.fromRow()));
  // The same days by another window check no preset.
  filter.dates = DateWindow::between(CalendarDate{2026, 3, 1}, CalendarDate{2026, 3, 31});
  // The filter was changed behind the sheet, which shows the new value once it is refreshed.
  v.refresh();
  EXPECT_TRUE(ticked().empty());

  // Clearing "From" of "Year to date" keeps its last day.
  filter.dates = DateWindow::yearToDate();
  v.refresh();
  // Year to date resolves to 1 January to 15 March. Without its first day it is no longer a
  // preset, so the rest is stored as a range open at the start.
  press(v.fromRow().clear);
  EXPECT_EQ(filter.dates, DateWindow::between(std::nullopt, CalendarDate{2026, 3, 15}));
  EXPECT_TRUE(ticked().empty());
  EXPECT_TRUE(showsSelect(v.fromRow()));
  EXPECT_TRUE(v.clearButton()->isEnabled());
  // "Select" on all time sets that bound to today.
  filter.dates = DateWindow::allTime();
  v.refresh();
  // The other bound stays open: choosing "From" does not fill in "To".
  press(v.fromRow().select);
  EXPECT_EQ(filter.dates, DateWindow::between(CalendarDate{2026, 3, 15}, std::nullopt));
}

// Today is an argument here, so month ends and year changes can be tested without a view or a
// clock.
TEST(LedgerFilterEditing, WindowsResolveAndBoundsTurnThemIntoBetween) {
  struct Case {
    LedgerWindow window;
    CalendarDate today;
    CalendarDate first, last;
  };
  // The month windows count whole months and include the current one: three months on 10 June run
  // from 1 April to 30 June. Last month on 31 March is all of February, although February has no
  // 31st. Twelve months on 5 January start in February of the year before. Year to date stops at
  // today, not at the end of the month.
  for (const Case& c : {Case{LedgerWindow::last3Months, {2025, 6, 10}, {2025, 4, 1}, {2025, 6, 30}},
                        Case{LedgerWindow::lastMonth, {2025, 3, 31}, {2025, 2, 1}, {2025, 2, 28}},
                        Case{LedgerWindow::last12Months, {2025, 1, 5}, {2024, 2, 1}, {2025, 1, 31}},
                        Case{LedgerWindow::yearToDate, {2025, 5, 2}, {2025, 1, 1}, {2025, 5, 2}}}) {
    // A fresh filter for each case, so that no window is left over from the case before.
    TransactionFilter f;
    edits::pressPreset(f, c.window);
    // True asks for the first day, false for the last.
    EXPECT_EQ(edits::bound(f, true, c.today), c.first);
    EXPECT_EQ(edits::bound(f, false, c.today), c.last);
  }
  // Picking 10 April as "From" with last month checked in May.
  TransactionFilter f;
  edits::pressPreset(f, LedgerWindow::lastMonth);
  // On 20 May last month is 1 to 30 April. Setting the first day fixes the other end at what the
  // window meant that day, 30 April.
  edits::setBound(f, true, CalendarDate{2025, 4, 10}, {2025, 5, 20});
  EXPECT_EQ(f.dates, DateWindow::between(CalendarDate{2025, 4, 10}, CalendarDate{2025, 4, 30}));
  // A first day after the last is kept as it is.
  edits::setBound(f, true, CalendarDate{2025, 5, 9}, {2025, 5, 20});
  EXPECT_EQ(edits::bound(f, true, {2025, 5, 20}), (CalendarDate{2025, 5, 9}));
  // The stored names are matched with their case, so a capital first letter gives no window.
  EXPECT_EQ(ledgerWindowFromText("last3Months"), LedgerWindow::last3Months);
  EXPECT_EQ(ledgerWindowFromText("Last3Months"), std::nullopt);
  // Weeks that start on Sunday and on Monday.
  EXPECT_EQ(edits::weekdayOrder(1), (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(edits::weekdayOrder(2), (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 0}));
}

TEST_F(FilterSheet, AmountsAreReadAsTypedAndUnreadableTextRemovesTheBound) {
  LedgerFilterView& v = open();
  // While the field has the focus the sheet does not reformat it, which the check on the typed
  // text relies on.
  v.minimumField()->setFocus();
  struct Case {
    const char* typed;
    // No value means that the filter must hold no minimum.
    std::optional<std::int64_t> minor;
  };
  // A comma is read as the decimal sign even though the locale is en_US: "12,50" gives 1250 minor
  // units. "500" gives 50000, and a minus sign is kept.
  for (const Case& c : {Case{"12,50", 1250}, Case{"500", 50000}, Case{"abc", std::nullopt},
                        Case{"-3", -300}, Case{"", std::nullopt}}) {
    SCOPED_TRACE(c.typed);
    v.minimumField()->selectAll();
    // Empties the field first. For the empty case this key is the whole edit, as no characters
    // follow it.
    QTest::keyClick(v.minimumField(), Qt::Key_Backspace);
    QTest::keyClicks(v.minimumField(), QString::fromUtf8(c.typed));
    if (c.minor) {
      ASSERT_TRUE(filter.minimumAmount);
      // No account is seeded, and the bound is held in euros.
      EXPECT_EQ(*filter.minimumAmount, Money(*c.minor, CurrencyCode::eur()));
    } else {
      EXPECT_FALSE(filter.minimumAmount);
    }
    // What was typed stays as typed.
    EXPECT_EQ(v.minimumField()->text(), QString::fromUtf8(c.typed));
  }
  // A minimum above the maximum is kept as typed.
  QTest::keyClicks(v.minimumField(), QStringLiteral("500"));
  // The focus moves to the field being typed in, so its text is left alone too.
  v.maximumField()->setFocus();
  QTest::keyClicks(v.maximumField(), QStringLiteral("100"));
  EXPECT_EQ(filter.minimumAmount, Money(50000, CurrencyCode::eur()));
  EXPECT_EQ(filter.maximumAmount, Money(10000, CurrencyCode::eur()));
  // Away from the fields, they show the stored bounds in the system locale.
  v.doneButton()->setFocus();
  // With the focus on "Done" the refresh may rewrite both fields: 50000 minor units show as
  // "500.00" in en_US.
  v.refresh();
  EXPECT_EQ(v.minimumField()->text(), QStringLiteral("500.00"));
  EXPECT_EQ(v.maximumField()->text(), QStringLiteral("100.00"));
}

TEST_F(FilterSheet, ClausesItDoesNotShowStayUntilClearFilters) {
  const Payee shop = payee("Shop");
  // Three clauses that have no control on this sheet.
  filter.payeeIDs = {shop.id};
  filter.scheduleIDs = {Uuid::random()};
  filter.limit = 10;
  LedgerFilterView& v = open();
  EXPECT_TRUE(ticked().empty());
  // Nothing is ticked, yet the filter is not empty: the button goes by the whole filter, not by
  // what the sheet shows.
  ASSERT_TRUE(v.clearButton()->isEnabled());
  press(v.flowRow(LedgerFlow::refund));
  press(v.statusRow(TransactionStatus::cleared));
  EXPECT_EQ(filter.flows, std::set<LedgerFlow>{LedgerFlow::refund});
  EXPECT_EQ(filter.statuses, std::set<TransactionStatus>{TransactionStatus::cleared});
  // Pressing a row changes its own clause and carries the others over, so hidden clauses survive
  // two edits in a row.
  EXPECT_EQ(filter.payeeIDs, std::set<Uuid>{shop.id});
  EXPECT_EQ(filter.scheduleIDs.size(), 1U);
  EXPECT_EQ(filter.limit, 10);
  press(v.clearButton());
  // Clearing gives a default filter, which drops the payee, the schedule and the limit along with
  // the visible choices.
  EXPECT_EQ(filter, TransactionFilter{});
  EXPECT_FALSE(v.clearButton()->isEnabled());
  EXPECT_TRUE(ticked().empty());
}

TEST_F(FilterSheet, TheChosenCategoriesTurnIntoAnExclusionAndBack) {
  const Category a = category("Alpha");
  const Category b = category("Beta");
  LedgerFilterView& v = open();
  v.checklist()->toggle(a.id);
  v.checklist()->toggle(b.id);
  EXPECT_EQ(filter.categoryIDs, (std::set<Uuid>{a.id, b.id}));
  // Moves the whole set from one clause to the other, so afterwards one of the two is empty.
  press(v.exclusionRow());
  EXPECT_TRUE(filter.categoryIDs.empty());
  EXPECT_EQ(filter.excludedCategoryIDs, (std::set<Uuid>{a.id, b.id}));
  EXPECT_TRUE(v.exclusionRow()->isTicked());
  // A chosen row stands for an included category, so none is chosen while the set is an exclusion.
  for (const auto* row : v.checklist()->rows()) EXPECT_FALSE(row->isChosen());
  press(v.exclusionRow());
  EXPECT_EQ(filter.categoryIDs, (std::set<Uuid>{a.id, b.id}));
  EXPECT_TRUE(filter.excludedCategoryIDs.empty());

  // Both set elsewhere: the exclusion wins and becomes the inclusion.
  filter.categoryIDs = {a.id};
  filter.excludedCategoryIDs = {b.id};
  v.refresh();
  // Alpha is included and Beta excluded; the press keeps Beta, as an inclusion, and drops Alpha.
  press(v.exclusionRow());
  EXPECT_EQ(filter.categoryIDs, std::set<Uuid>{b.id});
  EXPECT_TRUE(filter.excludedCategoryIDs.empty());
  // An included category the app model does not list leaves at the next change.
  filter.categoryIDs = {a.id, Uuid::random()};
  v.refresh();
  // The new set holds listed categories alone: Alpha was chosen, Beta is added and the random id
  // goes.
  v.checklist()->toggle(b.id);
  EXPECT_EQ(filter.categoryIDs, (std::set<Uuid>{a.id, b.id}));
}

TEST_F(FilterSheet, WeekdaysFollowTheSystemWeekAndReceiptChoicesExcludeEachOther) {
  UErrorCode status = U_ZERO_ERROR;
  // Must come before open(), since the order of the weekday rows comes from the locale. SetUp puts
  // en_US back for the next test.
  icu::Locale::setDefault(icu::Locale("en_GB"), status);
  LedgerFilterView& v = open();
  ASSERT_EQ(v.weekdayRows().size(), 7U);
  EXPECT_EQ(v.weekdayRows().front().first, 1);
  EXPECT_EQ(v.weekdayRows().front().second->title(), QStringLiteral("Monday"));
  EXPECT_EQ(v.weekdayRows().back().first, 0);
  // Sunday is the seventh row here but is stored as 0: the number names the day, not its place in
  // the list.
  press(v.weekdayRows().back().second);
  EXPECT_EQ(filter.weekdays, std::set<std::int64_t>{0});

  press(v.coverageRow(LineCoverage::hasLines));
  // The filter holds one coverage or none, so this press replaces the first choice. Pressing the
  // ticked row below removes it.
  press(v.coverageRow(LineCoverage::hasNoLines));
  EXPECT_EQ(filter.lineCoverage, LineCoverage::hasNoLines);
  EXPECT_FALSE(v.coverageRow(LineCoverage::hasLines)->isTicked());
  EXPECT_TRUE(v.coverageRow(LineCoverage::hasNoLines)->isTicked());
  press(v.coverageRow(LineCoverage::hasNoLines));
  EXPECT_FALSE(filter.lineCoverage);
  press(v.recurrenceRow(RecurrenceKind::oneOff));
  press(v.unitRow(PackageUnit::kilogram));
  EXPECT_EQ(filter.recurrence, RecurrenceKind::oneOff);
  EXPECT_EQ(filter.quantityUnits, std::set<PackageUnit>{PackageUnit::kilogram});
}

TEST_F(FilterSheet, TagsAndProductsAreOfferedOnceThereAreSome) {
  Tag tag;
  tag.id = Uuid::random();
  tag.name = "Trip";
  // Saved through the store and waited for, so the tag is in the ledger before open() reloads.
  ASSERT_TRUE(waitFor(s.store.saveTag(tag)));
  Product milk;
  milk.id = Uuid::random();
  milk.name = "Milk";
  ASSERT_TRUE(waitFor(s.store.receipts().saveProduct(milk)));
  LedgerFilterView& v = open();
  ASSERT_NE(v.tagSection(), nullptr);
  ASSERT_EQ(v.tagRows().size(), 1U);
  press(v.tagRows()[0]);
  EXPECT_EQ(filter.tagIDs.size(), 1U);
  ASSERT_NE(v.productsLink(), nullptr);
  press(v.productsLink());
  ASSERT_NE(v.productList(), nullptr);
  // The link pushes a second page on the sheet's stack, over the filter form.
  EXPECT_EQ(v.stack()->depth(), 2);
  ASSERT_EQ(v.productList()->rows().size(), 1U);
  EXPECT_EQ(v.productList()->rows()[0]->title(), QStringLiteral("Milk"));
  press(v.productList()->rows()[0]);
  // The product page writes to the same filter as the form and ticks its row from it.
  EXPECT_EQ(filter.productIDs, std::set<Uuid>{milk.id});
  EXPECT_TRUE(v.productList()->rows()[0]->isTicked());
}

TEST_F(FilterSheet, AFailedProductReadSaysSoInPlaceOfTheProducts) {
  Product milk;
  milk.id = Uuid::random();
  milk.name = "Milk";
  ASSERT_TRUE(waitFor(s.store.receipts().saveProduct(milk)));
  // Dropped after the save and before open(), so the product read fails while the rest of the
  // sheet still opens. The wait in open() shows that loading ends on a failure too.
  s.space.write([](Connection& db) { db.exec("DROP TABLE product"); });
  LedgerFilterView& v = open();
  EXPECT_EQ(v.productsLink(), nullptr);
  EXPECT_TRUE(v.products().empty());
  ASSERT_NE(v.productsFailure(), nullptr);
  EXPECT_EQ(v.productsFailure()->text(),
            QStringLiteral("The products could not be read. Tallyfern could not work with the "
                           "data in this ledger."));
  EXPECT_TRUE(v.productsFailure()->isVisibleTo(view.get()));
  // A failed read is told in the sheet and is not reported as a failed write of the store.
  EXPECT_FALSE(s.store.writeFailure());
}

}  // namespace
}  // namespace ledger_filter_view_test
}  // namespace coffer
