/*
 * Runs the trade editor in a sheet over an InvestmentStore and checks its defaults, the order of
 * its refusals, the price it works out, and what saving or deleting leaves in the store. Tests
 * change the trade either through the widgets or directly through the reference draft() returns,
 * and both end in the same save(). That call gives a future to wait on; a finished save closes the
 * sheet, while a refusal keeps it open with the draft intact. The stored trades are then read back
 * with storedTrades(), so the checks rest on what was written and not on what the view shows.
 */
#include "app/investments/trade_editor_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "app/categories/category_menu.h"
#include "app/categories/making_picker.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_host.h"
#include "app/tests/investments/investments_test_space.h"
#include "app/tests/support/pool_hold.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace trade_editor_view_test {
namespace {

using testing::InvestmentStore;
using testing::spinUntil;
using testing::waitFor;
using Field = TradeDraft::Field;

class TradeEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }
  void TearDown() override {
    if (host) host->reject();
    publishLanguage(AppLanguage::english);
  }

  // The editor in a sheet of its own, its securities read.
  TradeEditorView* open(std::optional<Trade> trade, TradeKind kind,
                        std::optional<Uuid> security = std::nullopt,
                        std::optional<Uuid> account = std::nullopt) {
    auto* editor = new TradeEditorView(s.store, std::move(trade), kind, security, account);
    host = new kit::SheetHost(editor, nullptr);
    host->present();
    QCoreApplication::processEvents();
    // The securities are read in the background. Waiting for the load and then running the event
    // loop once more lets the view take them in before a test looks at the draft.
    waitFor(editor->securitiesLoad());
    QCoreApplication::processEvents();
    return editor;
  }
  // Whether the sheet closed.
  bool closed() {
    return spinUntil([&] { return host.isNull() || !host->isVisible(); });
  }
  std::vector<Trade> storedTrades() {
    const auto data = waitFor(s.store.investments().investmentData());
    // A read that gives no data comes back as an empty list, so callers can index or count without
    // a separate check.
    return data ? data->trades : std::vector<Trade>();
  }

  InvestmentStore s;
  QPointer<kit::SheetHost> host;
};

TEST_F(TradeEditorTest, ANewTradeStartsOnTheFirstInvestmentAccountAndTheDividendCategory) {
  TradeEditorView* editor = open(std::nullopt, TradeKind::buy);
  EXPECT_EQ(editor->draft().accountID, s.space.broker.id);
  EXPECT_EQ(editor->draft().categoryID, s.space.dividends.id);
  EXPECT_EQ(editor->draft().date, (CalendarDate{2024, 3, 20}));
  EXPECT_EQ(editor->draft().securities.size(), 2u);
  EXPECT_TRUE(editor->draft().units.empty());
  EXPECT_TRUE(editor->draft().amount.empty());
}

TEST_F(TradeEditorTest, TheDividendCategoryIsTheFirstIncomeCategoryNamingOneOfTheWords) {
  using testing::makeCategory;
  // Its name holds one of the words, but it is an expense, so it has to be passed over even though
  // it comes first in the lists that contain it.
  const Category expense = makeCategory("Dividend costs", CategoryKind::expense);
  const Category salary = makeCategory("Salary", CategoryKind::income);
  const Category spanish = makeCategory("Inversión", CategoryKind::income);
  const Category english = makeCategory("Investment income", CategoryKind::income);
  // The order of the list decides, not the language or the word: with the Spanish category ahead
  // it wins, and with the two swapped below the English one does.
  EXPECT_EQ(TradeDraft::dividendCategory({expense, salary, spanish, english}), spanish.id);
  EXPECT_EQ(TradeDraft::dividendCategory({english, spanish}), english.id);
  EXPECT_EQ(TradeDraft::dividendCategory({expense, salary}), std::nullopt);
}

TEST_F(TradeEditorTest, SaveStopsAtTheFirstMissingFieldInOrder) {
  TradeEditorView* editor = open(std::nullopt, TradeKind::buy, std::nullopt, std::nullopt);
  // A reference into the editor's own draft, so the steps below change what save() reads without
  // going through the widgets.
  TradeDraft& draft = editor->draft();
  // A new trade opens with an account already chosen, so it is cleared to let the account step be
  // reached.
  draft.accountID.reset();
  struct Step {
    const char* what;
    std::function<void()> change;
    Field field;
    const char* message;
  };
  // The steps build on each other: each one fills in what the step before was refused for and
  // leaves the next field wanting. They must stay in the order in which save() checks the fields:
  // security, account, units, amount, category. For instance, "zero units" first sets the account,
  // so that the refusal moves on to the units.
  const Step steps[] = {
      {"nothing chosen", [] {}, Field::security, "Choose the investment."},
      {"no account", [&] { draft.securityID = s.space.fund.id; }, Field::account,
       "Choose the account."},
      {"zero units",
       [&] {
         draft.accountID = s.space.broker.id;
         draft.units = "0";
       },
       Field::units, "Type how many units."},
      {"zero amount",
       [&] {
         draft.units = "2";
         draft.amount = "0";
       },
       Field::amount, "Type the amount, above zero."},
      {"negative amount", [&] { draft.amount = "-5"; }, Field::amount,
       "Type the amount, above zero."},
      {"too many decimals", [&] { draft.amount = "1.234"; }, Field::amount,
       "Type the amount, above zero."},
      {"a dividend without category",
       [&] {
         draft.amount = "12.5";
         draft.categoryID.reset();
         // The category is asked for just with a dividend, so the kind changes in the same step
         // that clears it. The amount of 12.5 is valid by then and no longer stops the save.
         editor->setKind(TradeKind::dividend);
       },
       Field::category, "Choose the income category for the dividend."},
  };
  std::int64_t press = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    waitFor(editor->save());
    ASSERT_TRUE(editor->missing());
    EXPECT_EQ(editor->missing()->field, step.field);
    EXPECT_EQ(editor->missing()->message, step.message);
    // The counter runs on across different fields, from 1 at the first step to 7 at the last, and
    // does not start again when the refusal moves to another field.
    EXPECT_EQ(editor->missing()->press, ++press);
  }
  EXPECT_TRUE(storedTrades().empty());
}

TEST_F(TradeEditorTest, ADividendSavesWithoutUnitsOrOtherAccountWhateverWasTyped) {
  TradeEditorView* editor = open(std::nullopt, TradeKind::buy, s.space.fund.id);
  QTest::keyClicks(editor->unitsField(), "3");
  QTest::keyClicks(editor->amountField(), "12.50");
  TradeDraft& draft = editor->draft();
  // Units and another account are filled in while the trade is still a buy. Changing the kind
  // hides their rows, and the saved dividend must carry neither, whatever the draft still holds.
  draft.counterAccountID = s.space.checking.id;
  editor->setKind(TradeKind::dividend);
  EXPECT_FALSE(editor->unitsRow()->isVisibleTo(editor));
  EXPECT_FALSE(editor->priceRow()->isVisibleTo(editor));
  EXPECT_FALSE(editor->paidFromPicker()->isVisibleTo(editor));
  EXPECT_TRUE(editor->categoryRow()->isVisibleTo(editor));
  EXPECT_EQ(editor->amountTitle()->text(), "Amount received");

  // Read before the save closes the sheet; the stored trade must carry the id the draft had from
  // the start.
  const Uuid id = editor->draft().tradeID();
  waitFor(editor->save());
  EXPECT_TRUE(closed());
  const std::vector<Trade> trades = storedTrades();
  ASSERT_EQ(trades.size(), 1u);
  EXPECT_EQ(trades[0].id, id);
  EXPECT_EQ(trades[0].kind, TradeKind::dividend);
  EXPECT_EQ(trades[0].quantity, Quantity::zero);
  EXPECT_EQ(trades[0].counterAccountID, std::nullopt);
  EXPECT_EQ(trades[0].categoryID, s.space.dividends.id);
  // Money counts in cents here, so the typed 12.50 is stored as 1250.
  EXPECT_EQ(trades[0].amount, Money(1250, CurrencyCode::eur()));
}

TEST_F(TradeEditorTest, ThePricePerUnitShowsOnceBothFieldsRead) {
  TradeEditorView* editor = open(std::nullopt, TradeKind::buy, s.space.fund.id);
  EXPECT_FALSE(editor->priceRow()->isVisibleTo(editor));
  struct Case {
    const char* units;
    const char* amount;
    // Millionths of a cent for one unit, or nothing where no price can be worked out. 100.00 over
    // 3 units is 3333.333333 cents, hence 3,333,333,333.
    std::optional<std::int64_t> micros;
  };
  // The two tiny quantities land exactly on a half and pin how it is rounded, to the even
  // neighbour. One cent over 0.00032768 units is 3,051,757,812.5 and goes down to ...812; three
  // cents give 9,155,273,437.5 and go up to ...438. Zero units would divide by zero and an empty
  // amount does not read, so neither has a price.
  const Case cases[] = {
      {"3", "100.00", 3'333'333'333},
      {"0.00032768", "0.01", 3'051'757'812},
      {"0.00032768", "0.03", 9'155'273'438},
      {"0", "5", std::nullopt},
      {"2", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    editor->unitsField()->clear();
    QTest::keyClicks(editor->unitsField(), c.units);
    editor->amountField()->clear();
    QTest::keyClicks(editor->amountField(), c.amount);
    const auto price = editor->draft().pricePerUnit(editor->context());
    EXPECT_EQ(price ? std::optional<std::int64_t>(price->micros) : std::nullopt, c.micros);
    // The row follows the price: it hides again when a later case has none, even though an earlier
    // one showed it.
    EXPECT_EQ(editor->priceRow()->isVisibleTo(editor), c.micros.has_value());
  }
  // Shown in the currency's decimals; a price below one euro keeps more.
  struct Shown {
    const char* units;
    const char* amount;
    const char* text;
  };
  // The text is rounded from the finer price: 30.5175... shows as 30.52. Below one euro it runs to
  // eight decimals with trailing zeros dropped, so 1.00 over 8 is 0.125 and 1.00 over 3 is
  // 0.33333333.
  const Shown shown[] = {
      {"3", "100", "€33.33"},  {"3", "325", "€108.33"},      {"0.00032768", "0.01", "€30.52"},
      {"8", "1.00", "€0.125"}, {"3", "1.00", "€0.33333333"},
  };
  for (const Shown& c : shown) {
    SCOPED_TRACE(c.amount);
    editor->unitsField()->clear();
    QTest::keyClicks(editor->unitsField(), c.units);
    editor->amountField()->clear();
    QTest::keyClicks(editor->amountField(), c.amount);
    EXPECT_EQ(editor->priceText()->text(), QString::fromUtf8(c.text));
  }
}

TEST_F(TradeEditorTest, TheOtherAccountsLeaveOutTheTradeAccountAndOtherCurrencies) {
  TradeEditorView* editor = open(std::nullopt, TradeKind::sell, s.space.fund.id);
  std::vector<Uuid> offered;
  for (const Account& account : editor->draft().counterAccounts(editor->context()))
    offered.push_back(account.id);
  // The broker account is absent because the trade itself is on it. The comparison is of whole
  // lists, so the order offered counts too.
  EXPECT_EQ(offered, (std::vector<Uuid>{s.space.checking.id, s.pension.id}));
  EXPECT_TRUE(editor->paidIntoPicker()->isVisibleTo(editor));
  EXPECT_FALSE(editor->paidFromPicker()->isVisibleTo(editor));
  // With no other account chosen the picker stands on the trade account's own cash.
  EXPECT_EQ(editor->paidIntoPicker()->currentText(), "This account\u2019s cash");
}

TEST_F(TradeEditorTest, EditingKeepsTheTradeAndTheTransactionItWrote) {
  // Takes over from the English set in SetUp until the end of this test, so the fields write and
  // read a decimal comma.
  testing::InterfaceScope spanish("es_ES", AppLanguage::spanish);
  Trade bought = s.trade(TradeKind::buy, 1, 2, 1234, s.space.broker, s.space.fund);
  bought.amount = Money(123'450, CurrencyCode::eur());
  // A quantity counts hundred-millionths of a unit: 250,000,000 is 2.5 units, which the field
  // below shows as "2,5".
  bought.quantity = Quantity{250'000'000};
  bought.counterAccountID = s.space.checking.id;
  s.save(bought);
  const Trade stored = storedTrades().at(0);
  // Saving the trade also wrote a transaction. Its id has to exist here, or the comparison after
  // the edit would prove nothing.
  ASSERT_TRUE(stored.transactionID);

  // The sell passed here differs from the stored buy. Selling units that were never held is
  // refused, so the sheet closing further down shows that the trade's own kind holds over this
  // argument.
  TradeEditorView* editor = open(stored, TradeKind::sell);
  // Written with the separator the fields read.
  EXPECT_EQ(editor->amountField()->text(), "1234,50");
  EXPECT_EQ(editor->unitsField()->text(), "2,5");
  // The text put in the field reads back to exactly the stored amount, so saving without touching
  // it would change nothing.
  EXPECT_EQ(editor->draft().money(editor->context()), stored.amount);
  ASSERT_NE(editor->deleteButton(), nullptr);
  editor->amountField()->clear();
  QTest::keyClicks(editor->amountField(), "1300");
  waitFor(editor->save());
  ASSERT_TRUE(closed());
  const Trade changed = storedTrades().at(0);
  EXPECT_EQ(changed.id, stored.id);
  EXPECT_EQ(changed.transactionID, stored.transactionID);
  EXPECT_EQ(changed.amount, Money(130'000, CurrencyCode::eur()));
  EXPECT_EQ(storedTrades().size(), 1u);
}

TEST_F(TradeEditorTest, DeletingAsksFirstAndDeletesTheTradeAsOpened) {
  s.save(s.trade(TradeKind::buy, 1, 2, 100, s.space.broker, s.space.fund));
  const Trade stored = storedTrades().at(0);
  TradeEditorView* editor = open(stored, TradeKind::buy);
  // Leaves an unsaved change in the view, so the deletion happens while draft and stored trade
  // differ.
  editor->amountField()->clear();
  QTest::keyClicks(editor->amountField(), "5");
  QTest::mouseClick(editor->deleteButton(), Qt::LeftButton);
  ASSERT_TRUE(editor->deleteConfirmation());
  EXPECT_EQ(editor->deleteConfirmation()->title(), "Delete this trade?");
  // Turning down the question closes just the question; the trade is still stored.
  editor->deleteConfirmation()->reject();
  EXPECT_EQ(storedTrades().size(), 1u);
  // Called directly, past the question, so that its future can be waited on.
  waitFor(editor->deleteTrade());
  EXPECT_TRUE(closed());
  EXPECT_TRUE(storedTrades().empty());
}

TEST_F(TradeEditorTest, SaveIsOffWhileItRunsAndARefusedSaveKeepsTheSheetAndItsId) {
  TradeEditorView* editor = open(std::nullopt, TradeKind::sell, s.space.fund.id);
  QTest::keyClicks(editor->unitsField(), "5");
  QTest::keyClicks(editor->amountField(), "50");
  // Kept to compare with what is stored after the second attempt: a refused save must not give the
  // draft a new id.
  const Uuid id = editor->draft().tradeID();
  QFuture<void> refused;
  {
    // Keeps the first save from finishing, so its busy state can be seen and the second call meets
    // it still running. The hold ends with the block, before the wait on the refused save.
    testing::PoolHold hold(s.store.pool());
    refused = editor->save();
    EXPECT_TRUE(editor->isBusy());
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    waitFor(editor->save());  // ignored while the first runs
  }
  waitFor(refused);
  // Nothing was held to sell.
  EXPECT_EQ(s.store.writeFailure(), "This sells more units than were held on that day.");
  EXPECT_TRUE(host && host->isVisible());
  EXPECT_TRUE(editor->saveButton()->isEnabled());
  EXPECT_EQ(editor->amountField()->text(), "50");

  // With this purchase stored, the same draft of 5 units to sell is covered, and saving it again
  // from the sheet that stayed open goes through.
  s.save(s.trade(TradeKind::buy, 1, 10, 100, s.space.broker, s.space.fund));
  waitFor(editor->save());
  const std::vector<Trade> trades = storedTrades();
  ASSERT_EQ(trades.size(), 2u);
  // The two trades are the purchase and one sell under the id from before the refusal, so the
  // first attempt left nothing behind.
  EXPECT_EQ(std::count_if(trades.begin(), trades.end(), [&](const Trade& t) { return t.id == id; }),
            1);
}

TEST_F(TradeEditorTest, ASecurityMadeFromThePickerIsListedAndChosen) {
  TradeEditorView* editor = open(std::nullopt, TradeKind::buy);
  const Security made{.id = Uuid::random(), .name = "New fund", .currency = CurrencyCode::eur()};
  // The security is handed straight to the editor without being saved to the store, so being
  // listed and chosen comes from this call alone. It goes to the end of the list and becomes the
  // draft's choice at once.
  editor->adoptSecurity(made);
  EXPECT_EQ(editor->draft().securityID, made.id);
  EXPECT_EQ(editor->securityPicker()->currentText(), "New fund");
  EXPECT_EQ(editor->draft().securities.back(), made);
}

}  // namespace
}  // namespace trade_editor_view_test
}  // namespace coffer
