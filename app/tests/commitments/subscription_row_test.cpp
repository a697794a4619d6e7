/*
 * Covers a detected recurring charge from its texts to the commitment made of it. The text tests
 * build candidates by hand and call the row's static functions, with no store involved. The sheet
 * tests seed an account, a category and a payee, show the candidate in a row or a sheet, and let
 * create() write a schedule. As in the editor, a successful create destroys the host, and a
 * refused one marks the missing field and keeps the sheet open.
 */
#include "app/commitments/subscription_row.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "app/kit/amount_text.h"
#include "app/kit/delta_pill.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/dates/date_labels.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace subscription_row_test {
namespace {

using Frequency = Recurrence::Frequency;
using Field = SubscriptionScheduleSheet::Field;
using testing::spinUntil;
using testing::waitFor;

// A candidate with random ids, which match nothing in a store; known() replaces them with seeded
// ones. The amount is a positive number of cents, although it stands for money spent.
SubscriptionCandidate charge(Frequency frequency, std::int64_t interval, std::int64_t minor) {
  SubscriptionCandidate candidate{.payeeID = Uuid::random(),
                                  .accountID = Uuid::random(),
                                  .categoryID = Uuid::random(),
                                  .frequency = frequency,
                                  .interval = interval,
                                  .amount = Money(minor, CurrencyCode("EUR")),
                                  .occurrenceCount = 6,
                                  .firstDate = {2025, 10, 1},
                                  .lastDate = {2026, 3, 1},
                                  .nextExpected = {2026, 4, 1}};
  candidate.confidence = RecurrenceConfidence::strong;
  return candidate;
}

TEST(SubscriptionTexts, TheLastChargeIsBroughtToAMonth) {
  struct Case {
    Frequency frequency;
    std::int64_t interval;
    std::int64_t minor;
    // In cents, or nullopt when there is no monthly figure to show.
    std::optional<std::int64_t> monthly;
  };
  // Results are rounded to the nearest cent: 100 × 365 / 12 = 3041.67 gives 3042, and 1000 × 52 /
  // 24 = 2166.67 gives 2167. A charge that is already monthly gives nothing, since the line would
  // repeat its amount. INT64_MAX a day would overflow when multiplied, so it gives nothing instead
  // of a wrong number.
  const Case cases[] = {
      {Frequency::weekly, 1, 1000, 4333},  // 1000 × 52 / 12
      {Frequency::daily, 1, 100, 3042},    // 100 × 365 / 12
      {Frequency::yearly, 1, 12000, 1000},
      {Frequency::monthly, 2, 3000, 1500},
      {Frequency::monthly, 1, 3000, std::nullopt},
      {Frequency::weekly, 2, 1000, 2167},  // ÷ 24
      {Frequency::weekly, 0, 1000, 4333},  // an interval below 1 counts as 1
      {Frequency::daily, 1, INT64_MAX, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minor);
    const auto monthly = SubscriptionRow::monthlyAmount(charge(c.frequency, c.interval, c.minor));
    EXPECT_EQ(monthly ? std::optional<std::int64_t>(monthly->minorUnits) : std::nullopt, c.monthly);
  }
  publishLanguage(AppLanguage::english);
  EXPECT_EQ(SubscriptionRow::monthlyLine(charge(Frequency::yearly, 1, 12000), false, "en_US"),
            "€10.00 a month");
  // Hiding amounts masks the digits but leaves the currency sign and the wording.
  EXPECT_EQ(SubscriptionRow::monthlyLine(charge(Frequency::yearly, 1, 12000), true, "en_US"),
            "€•••• a month");
}

TEST(SubscriptionTexts, TheDetailLineSaysHowSureTheNextDateIs) {
  publishLanguage(AppLanguage::english);
  const CalendarDate today{2026, 3, 15};
  // Builds the expected date with the same function the labels come from, so the test pins the
  // sentence around the date and not the date format. It asks for the interface locale on each
  // call and so follows the switch to Spanish below.
  const auto label = [&](CalendarDate date) {
    return shortLabel(date, interfaceLocale(), today.year);
  };
  SubscriptionCandidate candidate = charge(Frequency::monthly, 1, 999);
  EXPECT_EQ(SubscriptionRow::detailLine(candidate, today), "monthly, next " + label({2026, 4, 1}));
  // A strong candidate says "next"; a likely one has to say "next around".
  candidate.confidence = RecurrenceConfidence::likely;
  candidate.frequency = Frequency::weekly;
  candidate.interval = 2;
  EXPECT_EQ(SubscriptionRow::detailLine(candidate, today),
            "every 2 weeks, next around " + label({2026, 4, 1}));
  // Dormant: when it was last seen, whatever the confidence; another year
  // shows its year.
  candidate.isDormant = true;
  candidate.lastDate = {2025, 6, 1};
  EXPECT_EQ(SubscriptionRow::detailLine(candidate, today),
            "every 2 weeks, last seen " + label({2025, 6, 1}));
  EXPECT_NE(label({2025, 6, 1}).find("2025"), std::string::npos);
  publishLanguage(AppLanguage::spanish);
  // Back to an active weekly charge, so the Spanish text covers both the single interval and the
  // uncertain date.
  candidate.isDormant = false;
  candidate.interval = 1;
  EXPECT_EQ(SubscriptionRow::detailLine(candidate, today),
            "semanal, próximo hacia el " + label({2026, 4, 1}));
  // The published language outlives this test, so English is put back for those that follow.
  publishLanguage(AppLanguage::english);
}

class SubscriptionSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, everyday);
      testing::seedCategory(db, music);
      testing::seedPayee(db, payee);
    });
    waitFor(s.store.reload());
    window.resize(900, 700);
    window.show();
  }

  // A monthly charge of 9.99 whose payee, account and category are all in the store, so names can
  // be looked up and a commitment can be created.
  SubscriptionCandidate known() {
    SubscriptionCandidate candidate = charge(Frequency::monthly, 1, 999);
    candidate.payeeID = payee.id;
    candidate.accountID = everyday.id;
    candidate.categoryID = music.id;
    return candidate;
  }
  // Shows the sheet for a candidate. After a successful create() the returned pointer is no longer
  // valid, so tests then watch host.
  SubscriptionScheduleSheet* present(SubscriptionCandidate candidate) {
    auto* sheet = new SubscriptionScheduleSheet(s.store, std::move(candidate));
    host = new kit::SheetHost(sheet, &window);
    host->sheetChromeForwarding(false);
    host->present();
    return sheet;
  }

  testing::StoreSpace s;
  Account everyday = testing::makeAccount("Everyday");
  Category music = testing::makeCategory("Music");
  Payee payee{Uuid::random(), "Tunes", std::nullopt};
  QWidget window;
  QPointer<kit::SheetHost> host;
};

TEST_F(SubscriptionSheetTest, TheRowNamesThePayeeAndShowsHowThePriceMoved) {
  SubscriptionCandidate candidate = known();
  // The earlier price comes first: from 10.99 down to 9.99. A fall is favorable because this is
  // money going out.
  candidate.priceChange =
      PriceChange{Money(1099, CurrencyCode("EUR")), Money(999, CurrencyCode("EUR"))};
  SubscriptionRow fell(candidate, s.store);
  EXPECT_EQ(fell.payeeLabel()->text(), QStringLiteral("Tunes"));
  ASSERT_NE(fell.pricePill(), nullptr);
  EXPECT_FALSE(fell.pricePill()->isUp());
  EXPECT_TRUE(fell.pricePill()->isFavorable());
  // Charged every month, so there is no separate monthly figure to show.
  EXPECT_TRUE(fell.monthlyLabel()->isHidden());
  EXPECT_EQ(fell.amountText()->money(), candidate.amount);

  candidate.priceChange =
      PriceChange{Money(899, CurrencyCode("EUR")), Money(999, CurrencyCode("EUR"))};
  // An id the store does not have, which makes the row fall back to "Unknown".
  candidate.payeeID = Uuid::random();
  // A yearly charge does have a monthly figure, so the label must appear this time.
  candidate.frequency = Frequency::yearly;
  SubscriptionRow rose(candidate, s.store);
  EXPECT_EQ(rose.payeeLabel()->text(), QStringLiteral("Unknown"));
  ASSERT_NE(rose.pricePill(), nullptr);
  EXPECT_TRUE(rose.pricePill()->isUp());
  EXPECT_FALSE(rose.pricePill()->isFavorable());
  EXPECT_FALSE(rose.monthlyLabel()->isHidden());

  // Hidden amounts: no pill at all.
  QWidget hidden;
  // Set on the parent before the row is built, since the row decides while being made whether it
  // gets a pill.
  kit::setHidesAmounts(&hidden, true);
  // Declared after its parent, so it is destroyed first; a parent that went first would try to
  // delete a row living on the stack.
  SubscriptionRow masked(candidate, s.store, &hidden);
  EXPECT_EQ(masked.pricePill(), nullptr);
  // The monthly figure stays but is masked, while the pill is left out altogether.
  EXPECT_TRUE(masked.monthlyLabel()->text().contains(QStringLiteral("••••")));
}

TEST_F(SubscriptionSheetTest, CreateMakesACommitmentUnderTheTrimmedName) {
  SubscriptionScheduleSheet* sheet = present(known());
  EXPECT_EQ(sheet->stack()->title(), QStringLiteral("Add as a commitment"));
  EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Tunes"));
  EXPECT_EQ(sheet->categoryText()->text(), QStringLiteral("Music"));
  EXPECT_EQ(sheet->repeatsText()->text(), QStringLiteral("Monthly"));
  EXPECT_EQ(sheet->basisText()->text(),
            QStringLiteral("Based on 6 past charges. Each time it falls due, Tallyfern asks you "
                           "before recording it."));

  // Blank characters alone count as no name.
  sheet->nameField()->setText(QStringLiteral("  \t"));
  sheet->create();
  EXPECT_EQ(sheet->missing()->field, Field::name);
  EXPECT_FALSE(sheet->nameNote()->isHidden());
  EXPECT_EQ(sheet->nameNote()->message(), QStringLiteral("Give it a name."));
  // One typed letter is enough to clear the note, without another press of create.
  QTest::keyClicks(sheet->nameField(), "M");
  EXPECT_TRUE(sheet->nameNote()->isHidden());

  sheet->nameField()->setText(QStringLiteral(" Music club \n"));
  sheet->create();
  ASSERT_TRUE(spinUntil([&] { return host.isNull(); }));
  waitFor(s.store.reload());
  ASSERT_EQ(s.store.schedules().size(), 1U);
  const ScheduledTransaction& made = s.store.schedules().front();
  EXPECT_EQ(made.name, "Music club");
  // Starts on the candidate's next expected date, not on the last charge or today.
  EXPECT_EQ(made.startDate, (CalendarDate{2026, 4, 1}));
  // Keeps the promise in the sheet's text that the user is asked before anything is recorded.
  EXPECT_FALSE(made.autoPost);
  // The candidate's 999 becomes -999, because the commitment is an expense.
  EXPECT_EQ(made.amount(), Money(-999, CurrencyCode("EUR")));
}

TEST_F(SubscriptionSheetTest, AChargeWithoutACategoryIsRefusedInTheForm) {
  SubscriptionCandidate candidate = known();
  candidate.categoryID.reset();
  // The unknown payee leaves no name to suggest, so the field starts with a general word. That
  // fills the name, and the category becomes the first problem.
  candidate.payeeID = Uuid::random();
  SubscriptionScheduleSheet* sheet = present(candidate);
  EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Subscription"));
  EXPECT_EQ(sheet->categoryText()->text(), QStringLiteral("None"));
  sheet->create();
  EXPECT_EQ(sheet->missing()->field, Field::category);
  EXPECT_FALSE(sheet->categoryNote()->isHidden());
  sheet->create();
  // The same problem again still raises the press count, which tells a second refusal from the
  // first.
  EXPECT_EQ(sheet->missing()->press, 2);
  EXPECT_FALSE(host.isNull());
  // Reloaded so that the empty list reflects the database and not just what the store held before.
  waitFor(s.store.reload());
  EXPECT_TRUE(s.store.schedules().empty());
}

}  // namespace
}  // namespace subscription_row_test
}  // namespace coffer
