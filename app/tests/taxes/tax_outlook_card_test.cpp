/*
 * Checks the outlook of taxes to pay, from its wording to the money set aside for it. The first
 * tests call the text functions with a given day, so their results do not depend on the clock. The
 * card tests build a TaxOutlookCard from hand-made items and press its button, which opens a
 * TaxSetAsideSheet filled with the total. Saving checks the amount, then the category, and writes
 * a budget assignment through the store, which assigned() reads straight from the database.
 */
#include "app/taxes/tax_outlook_card.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

#include "app/accounts/account_screens_internal.h"
#include "app/categories/category_menu.h"
#include "app/kit/amount_text.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/taxes/taxes_view.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/tests/support/interface_scope.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace tax_outlook_card_test {
namespace {

using Field = TaxSetAsideField;
using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;

Money euros(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// Year and period number are the same for every item. A missing projection or due date must leave
// no trace in the text.
TaxOutlook::Item item(std::int64_t first, std::int64_t last, bool open, std::int64_t vat,
                      std::int64_t instalment, std::optional<std::int64_t> projected,
                      std::optional<CalendarDate> due) {
  return {.year = 2026,
          .period = 1,
          .firstMonth = first,
          .lastMonth = last,
          .isOpen = open,
          .vat = euros(vat),
          .instalment = euros(instalment),
          .projected = projected ? std::optional<Money>(euros(*projected)) : std::nullopt,
          .dueDate = due};
}

TEST(TaxOutlookDetail, ShowsThePiecesThatApplyProjectionFirst) {
  testing::InterfaceScope scope{"en_US", AppLanguage::english};
  const CalendarDate due{2026, 4, 20};
  struct Case {
    TaxOutlook::Item item;
    std::string detail;
  };
  // A closed period ignores its projection, and a projection of zero is left out like a missing
  // one. The separating dot appears only when both pieces do.
  const Case cases[] = {
      {item(1, 3, true, 100, 0, 250000, due),
       "So far; at this pace, €2,500.00 by its end \u00b7 Due on Monday, April 20, 2026"},
      {item(1, 3, false, 100, 0, 250000, due), "Due on Monday, April 20, 2026"},
      {item(1, 3, true, 100, 0, std::nullopt, std::nullopt), ""},
      {item(1, 3, true, 100, 0, 0, std::nullopt), ""},
      {item(1, 3, true, 100, 0, 250000, std::nullopt),
       "So far; at this pace, €2,500.00 by its end"},
  };
  // March 15 is day 74 of the period's 90, so the pace is not held back for being too early.
  const CalendarDate today{2026, 3, 15};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    EXPECT_EQ(taxOutlookDetail(c.item, today, false), c.detail);
  }
  const std::string hidden =
      taxOutlookDetail(item(1, 3, true, 100, 0, 250000, std::nullopt), today, true);
  EXPECT_EQ(hidden.find("2,500"), std::string::npos);
  EXPECT_NE(hidden.find("by its end"), std::string::npos);
}

// A pace from the first days of a period would multiply one invoice by the
// whole period: it shows once a quarter of the period's days have passed.
TEST(TaxOutlookDetail, ThePaceWaitsForAQuarterOfThePeriod) {
  testing::InterfaceScope scope{"en_US", AppLanguage::english};
  const CalendarDate due{2026, 4, 20};
  const TaxOutlook::Item quarter = item(1, 3, true, 28220, 0, 2568420, due);
  const TaxOutlook::Item april = item(4, 4, true, 100, 0, 3000, std::nullopt);
  struct Case {
    TaxOutlook::Item item;
    CalendarDate today;
    bool pace;
  };
  // January to March 2026 has 90 days, and a quarter of that is 22.5: January 22 is day 22 and too
  // early, January 23 is day 23 and enough. April has 30 days, so the change falls between day 7
  // and day 8.
  const Case cases[] = {
      {quarter, {2026, 1, 1}, false}, {quarter, {2026, 1, 22}, false},
      {quarter, {2026, 1, 23}, true}, {quarter, {2026, 3, 31}, true},
      {april, {2026, 4, 7}, false},   {april, {2026, 4, 8}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.today.isoString());
    EXPECT_EQ(showsTaxPace(c.item, c.today), c.pace);
    EXPECT_EQ(taxOutlookDetail(c.item, c.today, false).find("at this pace") != std::string::npos,
              c.pace);
  }
  EXPECT_EQ(taxOutlookDetail(quarter, {2026, 1, 1}, false), "Due on Monday, April 20, 2026");
}

class TaxOutlookCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s.space.write([&](Connection& db) {
      testing::seedCategory(db, reserve);
      testing::seedCategory(db, fees);
    });
    // The categories were written straight to the database, so the store must reload before the
    // sheet can offer them.
    waitFor(s.store.reload());
  }
  // Gives the month and minor units of the first row, or nullopt when the table is empty.
  std::optional<std::pair<std::string, std::int64_t>> assigned() {
    return s.space.read([&](Connection& db) -> std::optional<std::pair<std::string, std::int64_t>> {
      Statement row = db.prepare("SELECT month, assignedMinor FROM budgetAssignment");
      if (!row.step()) return std::nullopt;
      return std::make_pair(row.text(0), row.int64(1));
    });
  }

  testing::InterfaceScope scope{"en_US", AppLanguage::english};
  StoreSpace s;  // today is 2026-03-15
  Category reserve = testing::makeCategory("Tax reserve", CategoryKind::expense);
  Category fees = testing::makeCategory("Fees", CategoryKind::income);
};

TEST_F(TaxOutlookCardTest, TheCardListsThePeriodsAndOffersTheTotalOnlyAboveZero) {
  // The total adds the VAT and instalment of both items: 30000 + 12000 + 5000 + 0 = 47000. The
  // projected 20000 is not part of it.
  const TaxOutlook outlook{{item(1, 3, false, 30000, 12000, std::nullopt, std::nullopt),
                            item(4, 4, true, 5000, 0, 20000, std::nullopt)},
                           CurrencyCode::eur()};
  TaxOutlookCard card(s.store, outlook, false);
  EXPECT_EQ(card.total()->money(), euros(47000));
  ASSERT_EQ(card.rows().size(), 2u);
  EXPECT_EQ(card.rows()[0].months->text(), "January \u2013 March");
  EXPECT_EQ(card.rows()[0].amount->money(), euros(42000));
  EXPECT_TRUE(card.rows()[0].detail->text().isEmpty());
  EXPECT_EQ(card.rows()[1].months->text(), "April");
  EXPECT_NE(card.setAsideButton(), nullptr);

  // One minor unit is enough for the button to be offered.
  for (const std::int64_t total : {0, 1}) {
    const TaxOutlook small{{item(1, 3, false, total, 0, std::nullopt, std::nullopt)},
                           CurrencyCode::eur()};
    TaxOutlookCard one(s.store, small, false);
    EXPECT_EQ(one.setAsideButton() != nullptr, total == 1) << total;
  }
}

TEST_F(TaxOutlookCardTest, TheSheetChecksTheAmountThenTheCategoryThenAssignsThisMonth) {
  const TaxOutlook outlook{{item(1, 3, false, 123450, 0, std::nullopt, std::nullopt)},
                           CurrencyCode::eur()};
  QWidget window;
  // The window is the card's parent and deletes it at the end of the test.
  auto* card = new TaxOutlookCard(s.store, outlook, false, &window);
  window.show();
  card->setAsideButton()->click();
  ASSERT_TRUE(card->isSettingAside());
  auto* sheet = qobject_cast<TaxSetAsideSheet*>(card->sheet()->content());
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->amountField()->text(), "1234.50");
  // Only expense categories are offered.
  ASSERT_EQ(sheet->categoryMenu()->options().size(), 1u);
  EXPECT_EQ(sheet->categoryMenu()->options()[0].id, reserve.id);

  // The count goes up with each refused save, so a repeated refusal can be told from the last one
  // even when field and message are the same.
  int press = 0;
  for (const char* typed : {"", "0", "-5", "1.234"}) {
    SCOPED_TRACE(typed);
    sheet->amountField()->setText(QString::fromUtf8(typed));
    waitFor(sheet->save());
    ASSERT_TRUE(sheet->missing());
    EXPECT_EQ(sheet->missing()->field, Field::amount);
    EXPECT_EQ(sheet->missing()->press, ++press);
    EXPECT_EQ(sheet->note(Field::amount)->message(), "Type the amount to set aside.");
  }
  sheet->amountField()->setText(QStringLiteral("800"));
  // The amount is valid now, so the check moves on to the category and the note on the amount is
  // cleared.
  sheet->saveButton()->click();
  ASSERT_TRUE(sheet->missing());
  EXPECT_EQ(sheet->missing()->field, Field::category);
  EXPECT_EQ(sheet->note(Field::category)->message(), "Choose the category.");
  EXPECT_TRUE(sheet->note(Field::amount)->message().isEmpty());
  // Choosing a category clears its note at once, without another save.
  sheet->setCategoryID(reserve.id);
  EXPECT_TRUE(sheet->note(Field::category)->message().isEmpty());
  EXPECT_EQ(assigned(), std::nullopt);

  waitFor(sheet->save());
  ASSERT_TRUE(spinUntil([&] { return !card->isSettingAside(); }));
  // The month of today, not the period's.
  EXPECT_EQ(assigned(), std::make_pair(std::string("2026-03"), std::int64_t{80000}));
}

TEST_F(TaxOutlookCardTest, AFailedAssignmentLeavesTheSheetOpen) {
  QWidget window;
  window.show();
  auto* host = new kit::SheetHost(new TaxSetAsideSheet(s.store, euros(5000)), &window);
  host->present();
  // QPointer turns null when the host is deleted, so the check below can tell that it has gone
  // without touching a dead object.
  QPointer<kit::SheetHost> alive(host);
  auto* sheet = qobject_cast<TaxSetAsideSheet*>(host->content());
  // Refusing inserts is enough, because no assignment exists yet that could be updated.
  s.space.write([](Connection& db) {
    db.exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON budgetAssignment BEGIN "
        "SELECT RAISE(FAIL, 'no'); END");
  });
  sheet->setCategoryID(reserve.id);
  waitFor(sheet->save());
  // Lets a queued close run before the host is checked.
  QCoreApplication::processEvents();
  EXPECT_TRUE(alive);
  EXPECT_TRUE(s.store.writeFailure());
  EXPECT_EQ(sheet->amountField()->text(), "50.00");
  host->reject();
}

}  // namespace
}  // namespace tax_outlook_card_test
}  // namespace coffer
