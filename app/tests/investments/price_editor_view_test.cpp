/*
 * Checks the form that adds, edits or deletes one price of a security, from the typed text to the
 * row in the ledger. The first two tests call the static conversions between text and price; the
 * others open the editor in a sheet, type as a user would, wait for the save and read the ledger
 * back. A successful save or delete closes the sheet, while a refusal leaves it open with its
 * text. The editor must not be used once its sheet has closed.
 */
#include "app/investments/price_editor_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include "app/kit/date_field.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_host.h"
#include "app/tests/investments/investments_test_space.h"
#include "app/tests/support/pool_hold.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace price_editor_view_test {
namespace {

using testing::InvestmentStore;
using testing::spinUntil;
using testing::waitFor;

class PriceEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }
  void TearDown() override {
    // Closes a sheet that a test left open while the store, a member of the fixture, still lives.
    // The pointer is null if the host has already been deleted.
    if (host) host->reject();
    publishLanguage(AppLanguage::english);
  }

  // The host shows the editor as its content. A second call overwrites host, so the earlier sheet
  // must have closed by then or TearDown would no longer reach it.
  PriceEditorView* open(std::optional<SecurityPrice> price) {
    auto* editor = new PriceEditorView(s.store, s.space.fund, std::move(price));
    host = new kit::SheetHost(editor, nullptr);
    host->present();
    QCoreApplication::processEvents();
    return editor;
  }
  bool closed() {
    // A closed sheet may be hidden for a while before it is deleted, and either counts.
    return spinUntil([&] { return host.isNull() || !host->isVisible(); });
  }
  std::vector<SecurityPrice> storedPrices() {
    const auto data = waitFor(s.store.investments().investmentData());
    return data ? data->prices : std::vector<SecurityPrice>();
  }
  void type(PriceEditorView* editor, const char* text) {
    // Key clicks add to the text that is there, so the field is emptied first.
    editor->priceField()->clear();
    QTest::keyClicks(editor->priceField(), text);
  }

  InvestmentStore s;
  QPointer<kit::SheetHost> host;
};

TEST(PriceEditorReading, APriceReadsAboveZeroWithSixDecimalsBeyondTheCurrencys) {
  struct Case {
    const char* text;
    const char* currency;
    std::optional<std::int64_t> micros;
  };
  // Micros are millionths of the currency's smallest unit. For euros 12.12345678 is 1212.345678
  // cents, or 1'212'345'678 micros, so eight decimals fit and a ninth is refused rather than
  // rounded. The yen has no smaller unit, so six decimals are its limit.
  const Case cases[] = {
      {"12.12345678", "EUR", 1'212'345'678},
      {"12.123456789", "EUR", std::nullopt},
      {"1.123456", "JPY", 1'123'456},
      {"1.1234567", "JPY", std::nullopt},
      {"0", "EUR", std::nullopt},
      {"0.00", "EUR", std::nullopt},
      {"-5", "EUR", std::nullopt},
      {"", "EUR", std::nullopt},
      {"abc", "EUR", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto read = PriceEditorView::readPrice(c.text, CurrencyCode(c.currency), '.');
    EXPECT_EQ(read ? std::optional<std::int64_t>(read->micros) : std::nullopt, c.micros);
  }
}

TEST(PriceEditorReading, AnExistingPriceOpensWithTheDecimalsItNeeds) {
  // The text has at least the currency's usual decimals and more where the price needs them:
  // 1'250'000'000 micros are 1250 cents, shown as 12,50, while 1'234'500'000 are 1234.5 cents and
  // need a third decimal. For the yen the same scale gives 1500.
  const UnitPrice twelveFifty{1'250'000'000, CurrencyCode::eur()};
  const UnitPrice precise{1'234'500'000, CurrencyCode::eur()};
  const UnitPrice yen{1'500'000'000, CurrencyCode("JPY")};
  EXPECT_EQ(PriceEditorView::startingText(twelveFifty, ','), "12,50");
  EXPECT_EQ(PriceEditorView::startingText(precise, '.'), "12.345");
  EXPECT_EQ(PriceEditorView::startingText(yen, '.'), "1500");
}

TEST_F(PriceEditorTest, ANewPriceStartsEmptyOnTodayWithoutDeleteAndNamesTheCurrency) {
  PriceEditorView* editor = open(std::nullopt);
  EXPECT_TRUE(editor->priceField()->text().isEmpty());
  EXPECT_EQ(editor->date(), (CalendarDate{2024, 3, 20}));
  EXPECT_EQ(editor->deleteButton(), nullptr);
  EXPECT_EQ(editor->form()->sections().size(), 1u);
  EXPECT_EQ(editor->priceSection()->footer()->text(),
            "In EUR, as your broker shows it. Up to six decimals beyond the cents.");
  EXPECT_EQ(editor->stack()->title(), "World fund");
}

TEST_F(PriceEditorTest, RefusedPricesShowOneSentenceUntilTheTextReads) {
  PriceEditorView* editor = open(std::nullopt);
  // Counts the refused saves. The press number must rise from 1 to 4 although the sentence stays
  // the same, so that a repeated refusal can be told from the one before.
  std::int64_t press = 0;
  for (const char* typed : {"", "0", "-5", "1.123456789"}) {
    SCOPED_TRACE(typed);
    type(editor, typed);
    waitFor(editor->save());
    ASSERT_TRUE(editor->missing());
    EXPECT_EQ(editor->missing()->message, "Type the price, above zero.");
    EXPECT_EQ(editor->missing()->press, ++press);
    EXPECT_FALSE(editor->priceNote()->isHidden());
  }
  // No save is pressed from here on: after a refusal the note follows the text, going when it
  // reads as a price and returning when it does not.
  type(editor, "12.5");
  EXPECT_TRUE(editor->priceNote()->isHidden());
  type(editor, "0");
  EXPECT_FALSE(editor->priceNote()->isHidden());
  EXPECT_TRUE(storedPrices().empty());
  EXPECT_TRUE(host->isVisible());
}

TEST_F(PriceEditorTest, SavingOnADayWithAPriceReplacesIt) {
  // Two prices to start with: 20 euros on the 10th and 21 on the 12th.
  ASSERT_TRUE(waitFor(s.store.investments().savePrice(s.space.price(10, 20))));
  const SecurityPrice moved = s.space.price(12, 21);
  ASSERT_TRUE(waitFor(s.store.investments().savePrice(moved)));

  // A new price on the 10th replaces the one there.
  PriceEditorView* editor = open(std::nullopt);
  editor->setDate({2024, 3, 10});
  type(editor, "22.75");
  // Read before the save, since the editor may be deleted along with its sheet.
  const Uuid id = editor->priceID();
  waitFor(editor->save());
  ASSERT_TRUE(closed());
  std::vector<SecurityPrice> prices = storedPrices();
  // Still two: the new price took the place of the one on the 10th, and the 12th is untouched.
  ASSERT_EQ(prices.size(), 2u);
  const auto onTenth = std::find_if(prices.begin(), prices.end(), [](const SecurityPrice& p) {
    return p.date == CalendarDate{2024, 3, 10};
  });
  ASSERT_NE(onTenth, prices.end());
  EXPECT_EQ(onTenth->id, id);
  EXPECT_EQ(onTenth->price, (UnitPrice{2'275'000'000, CurrencyCode::eur()}));

  // An edited price moved onto the 10th replaces it too, keeping its id.
  editor = open(moved);
  EXPECT_EQ(editor->priceField()->text(), "21.00");
  EXPECT_EQ(editor->date(), (CalendarDate{2024, 3, 12}));
  editor->setDate({2024, 3, 10});
  waitFor(editor->save());
  ASSERT_TRUE(closed());
  prices = storedPrices();
  // One is left: the edited price keeps its id, so its row on the 12th is gone, and it displaces
  // the price stored on the 10th.
  ASSERT_EQ(prices.size(), 1u);
  EXPECT_EQ(prices[0].id, moved.id);
  EXPECT_EQ(prices[0].date, (CalendarDate{2024, 3, 10}));
}

TEST_F(PriceEditorTest, SaveIsOffWhileItRunsAndARefusalKeepsTheSheet) {
  // A price of another security's currency is refused by the app model.
  PriceEditorView* editor = new PriceEditorView(
      s.store,
      Security{Uuid::random(), "Gone", std::nullopt, SecurityKind::fund, CurrencyCode::eur()},
      std::nullopt);
  // Presented by hand because open() always passes the stored fund. This editor's security has a
  // random id that was never saved, which is why the store refuses its price.
  host = new kit::SheetHost(editor, nullptr);
  host->present();
  type(editor, "5");
  QFuture<void> refused;
  {
    // Holds the save back so that the busy state can be seen. The future is waited for after the
    // block, because inside it the save could not finish.
    testing::PoolHold hold(s.store.pool());
    refused = editor->save();
    EXPECT_TRUE(editor->isBusy());
    EXPECT_FALSE(editor->saveButton()->isEnabled());
  }
  waitFor(refused);
  EXPECT_EQ(s.store.writeFailure(), "This investment is no longer there.");
  EXPECT_TRUE(host->isVisible());
  EXPECT_TRUE(editor->saveButton()->isEnabled());
  EXPECT_EQ(editor->priceField()->text(), "5");
}

TEST_F(PriceEditorTest, DeletingAsksFirstThenDeletesAndCloses) {
  const SecurityPrice stored = s.space.price(5, 30);
  ASSERT_TRUE(waitFor(s.store.investments().savePrice(stored)));
  PriceEditorView* editor = open(stored);
  ASSERT_NE(editor->deleteButton(), nullptr);
  QTest::mouseClick(editor->deleteButton(), Qt::LeftButton);
  ASSERT_TRUE(editor->deleteConfirmation());
  EXPECT_EQ(editor->deleteConfirmation()->title(), "Delete this price?");
  editor->deleteConfirmation()->reject();
  EXPECT_EQ(storedPrices().size(), 1u);
  EXPECT_TRUE(host->isVisible());
  // The first question was turned down, so the button has to ask again before anything is deleted.
  QTest::mouseClick(editor->deleteButton(), Qt::LeftButton);
  ASSERT_TRUE(editor->deleteConfirmation());
  QTest::mouseClick(editor->deleteConfirmation()->deleteButton(), Qt::LeftButton);
  EXPECT_TRUE(closed());
  EXPECT_TRUE(spinUntil([&] { return storedPrices().empty(); }));
}

}  // namespace
}  // namespace price_editor_view_test
}  // namespace coffer
