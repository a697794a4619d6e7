/*
 * Opens the page of one holding, meaning one security in one account, inside a sheet and checks
 * its figures, lists, actions and failure states. Tests save trades and prices through the store
 * or write them directly into the space, then call open(), which waits for the first load before
 * anything is read from the page. The page and its host can go away on their own, so closing is
 * checked through guarded pointers. The last tests follow the same sheets from the router and from
 * the investments page.
 */
#include "app/investments/holding_detail_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include "app/investments/investment_sheet_content.h"
#include "app/investments/investments_view.h"
#include "app/investments/price_editor_view.h"
#include "app/investments/price_sheet_view.h"
#include "app/investments/security_editor_view.h"
#include "app/investments/trade_editor_view.h"
#include "app/kit/amount_text.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/tests/investments/investments_test_space.h"
#include "app/tests/support/pool_hold.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace holding_detail_view_test {
namespace {

using State = HoldingDetailView::State;
using testing::InvestmentStore;
using testing::spinUntil;
using testing::waitFor;

std::vector<QString> labelTexts(const std::vector<kit::KitLabel*>& labels) {
  std::vector<QString> shown;
  for (const kit::KitLabel* label : labels) shown.push_back(label->text());
  return shown;
}

class HoldingDetailTest : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }
  // The host may already be gone, and then the guarded pointer is null. The language is published
  // again for the tests that follow.
  void TearDown() override {
    if (host) host->reject();
    publishLanguage(AppLanguage::english);
  }

  // A holding's id is the account's id, a hyphen and the security's id, in that order.
  std::string brokerFund() const {
    return s.space.broker.id.uuidString() + "-" + s.space.fund.id.uuidString();
  }
  // The page in a sheet of its own, its first load done.
  HoldingDetailView* open(const std::string& id) {
    // The page is held by a plain pointer that does not turn null. When a page is expected to
    // close itself, a test should ask closed() and leave the page alone.
    page = new HoldingDetailView(s.store, id);
    host = new kit::SheetHost(page, nullptr);
    host->present();
    // The page may close itself after its load: no future of its is kept
    // past that.
    QPointer<HoldingDetailView> shown = page;
    // The load counts as done only when a read has started and its future has finished. If the
    // page has vanished the wait ends too, and the null check comes first so that a destroyed page
    // is never called.
    spinUntil([&] { return !shown || (shown->reads() > 0 && shown->load().isFinished()); });
    QCoreApplication::processEvents();
    return page;
  }
  // Either form of closing counts: the host has been destroyed or is merely no longer visible.
  bool closed() {
    return spinUntil([&] { return host.isNull() || !host->isVisible(); });
  }
  // A dividend moves money but no units, hence the zero quantity, and it carries an income
  // category.
  Trade dividend(int day, std::int64_t euros) const {
    Trade t = s.trade(TradeKind::dividend, day, 0, euros, s.space.broker, s.space.fund);
    t.quantity = Quantity::zero;
    t.categoryID = s.space.dividends.id;
    return t;
  }
  // Waits until the sheet over the page is destroyed, not just hidden, so the next sheet starts
  // with none in place.
  void closeSheet() {
    QPointer<kit::SheetHost> over = page->sheetHost();
    ASSERT_TRUE(over);
    over->reject();
    EXPECT_TRUE(spinUntil([&] { return over.isNull(); }));
  }

  InvestmentStore s;
  // Turns null when the host is destroyed, which TearDown and closed() depend on.
  QPointer<kit::SheetHost> host;
  HoldingDetailView* page = nullptr;
};

// Buys 10 units for 1000, sells 2 for 300 and receives 20 in dividends, which leaves 8 units to be
// valued at the newest price.
TEST_F(HoldingDetailTest, ShowsThePositionTheNewestPricesAndTheTradesNewestFirst) {
  const Account& broker = s.space.broker;
  s.save(s.trade(TradeKind::buy, 1, 10, 1000, broker, s.space.fund));
  s.save(s.trade(TradeKind::sell, 4, 2, 300, broker, s.space.fund));
  s.save(dividend(6, 20));
  // Another account's trades are not this holding's.
  s.save(s.trade(TradeKind::buy, 2, 1, 90, s.pension, s.space.fund));
  std::vector<SecurityPrice> prices;
  // Prices run from 101 on day 1 to 108 on day 8, so a price also tells which day it belongs to.
  for (int day = 1; day <= 8; ++day) {
    prices.push_back(s.space.price(day, 100 + day));
    ASSERT_TRUE(waitFor(s.store.investments().savePrice(prices.back())));
  }
  open(brokerFund());
  ASSERT_EQ(page->state(), State::shown);
  EXPECT_EQ(page->stack()->title(), "World fund");
  EXPECT_EQ(page->kindLine()->text(), "Fund");
  EXPECT_EQ(labelTexts(page->positionLabels()),
            (std::vector<QString>{"Units", "Average cost", "Cost", "Value", "Gain not yet sold",
                                  "Gain from sales", "Dividends", "Total return"}));
  ASSERT_TRUE(page->holding());
  // 1000 for 10 units is 100 euros a unit. Unit prices count 100'000'000 to the euro, which gives
  // 10'000'000'000; the sale leaves the average unchanged.
  EXPECT_EQ(HoldingDetailView::averageCost(*page->holding()),
            (UnitPrice{10'000'000'000, CurrencyCode::eur()}));
  // 8 × 108 − 800 unrealised, 300 − 200 from the sale, 20 of dividends.
  EXPECT_EQ(HoldingDetailView::totalReturn(*page->holding()),
            Money((864 - 800 + 100 + 20) * 100, CurrencyCode::eur()));
  ASSERT_NE(page->valuedAt(), nullptr);
  EXPECT_TRUE(page->valuedAt()->text().startsWith(QStringLiteral("€108.00 \u00B7 ")));

  // Eight prices are stored but only the newest six are listed, from 108 down to 103.
  ASSERT_EQ(page->priceButtons().size(), 6u);
  EXPECT_TRUE(page->priceButtons()[0]->accessibleName().endsWith(QStringLiteral("€108.00")));
  EXPECT_TRUE(page->priceButtons()[5]->accessibleName().endsWith(QStringLiteral("€103.00")));

  ASSERT_EQ(page->tradeButtons().size(), 3u);
  EXPECT_TRUE(page->tradeButtons()[0]->accessibleName().startsWith("Dividend, "));
  // The dot sets off the number of units, which a dividend does not have; the sale below ends with
  // its 2 units.
  EXPECT_FALSE(page->tradeButtons()[0]->accessibleName().contains(QStringLiteral("\u00B7")));
  EXPECT_TRUE(page->tradeButtons()[1]->accessibleName().startsWith("Sale, "));
  EXPECT_TRUE(page->tradeButtons()[1]->accessibleName().endsWith(QStringLiteral(" \u00B7 2")));
  EXPECT_TRUE(page->tradeButtons()[2]->accessibleName().startsWith("Purchase, "));

  // With amounts hidden the unit prices are bullets; dates and units stay.
  kit::setHidesAmounts(page, true);
  // Changing the setting is followed by a refresh, so that figures already on the page are written
  // again.
  kit::refreshAmountFigures(page);
  EXPECT_TRUE(
      page->valuedAt()->text().startsWith(QStringLiteral("\u2022\u2022\u2022\u2022 \u00B7 ")));
  EXPECT_TRUE(page->priceButtons()[0]->accessibleName().endsWith(
      QStringLiteral("\u2022\u2022\u2022\u2022")));
}

// Calls the static listing directly with data made by hand, so no page or store order can affect
// the result.
TEST_F(HoldingDetailTest, TradesOfOneDateKeepTheDataOrder) {
  InvestmentData data;
  const Uuid account = Uuid::random();
  const Uuid security = Uuid::random();
  const std::string id = account.uuidString() + "-" + security.uuidString();
  auto trade = [&](int day) {
    return Trade{.id = Uuid::random(),
                 .accountID = account,
                 .securityID = security,
                 .date = {2024, 3, day},
                 .amount = Money(1, CurrencyCode::eur())};
  };
  // Places 1 and 2 share a date. Newest first with ties left alone gives the order 3, 1, 2, 0.
  data.trades = {trade(1), trade(2), trade(2), trade(3)};
  // The same security in another account, which must be left out: five trades go in and four come
  // back.
  data.trades.push_back(Trade{.id = Uuid::random(),
                              .accountID = Uuid::random(),
                              .securityID = security,
                              .amount = Money(1, CurrencyCode::eur())});
  const std::vector<Trade> listed = HoldingDetailView::tradesOf(id, data);
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_EQ(listed[0].id, data.trades[3].id);
  EXPECT_EQ(listed[1].id, data.trades[1].id);
  EXPECT_EQ(listed[2].id, data.trades[2].id);
  // Ids that do not parse list nothing.
  EXPECT_TRUE(HoldingDetailView::tradesOf("not a holding", data).empty());
  EXPECT_EQ(HoldingDetailView::securityIDOf("short"), std::nullopt);
}

// With no units left there is nothing to average or value, so the rows for average cost, value and
// unsold gain are dropped, while cost and the realised figures stay.
TEST_F(HoldingDetailTest, ASoldOffHoldingShowsItsRealisedGainAndNoValueRows) {
  s.save(s.trade(TradeKind::buy, 1, 10, 1000, s.space.broker, s.space.fund));
  s.save(s.trade(TradeKind::sell, 4, 10, 1200, s.space.broker, s.space.fund));
  open(brokerFund());
  ASSERT_EQ(page->state(), State::shown);
  EXPECT_EQ(
      labelTexts(page->positionLabels()),
      (std::vector<QString>{"Units", "Cost", "Gain from sales", "Dividends", "Total return"}));
  EXPECT_EQ(page->valuedAt(), nullptr) << "no typed price";
}

// Each button must open the sheet with the matching id, and that sheet must sit over the page's
// own host.
TEST_F(HoldingDetailTest, TheActionsOpenTheirSheetsOverThePage) {
  s.save(s.trade(TradeKind::buy, 1, 10, 1000, s.space.broker, s.space.fund));
  const SecurityPrice price = s.space.price(2, 105);
  ASSERT_TRUE(waitFor(s.store.investments().savePrice(price)));
  open(brokerFund());
  const std::string fund = s.space.fund.id.uuidString();
  // The trade is read back from the store, since its id is part of the id expected for its sheet.
  const Trade stored = waitFor(s.store.investments().investmentData())->trades.at(0);
  struct Case {
    kit::RowButton* button;
    std::string id;
  };
  // The ids tell new from existing: adding a price uses the security's id, while opening a listed
  // price uses that price's own id. The same goes for trades, where a new one names its kind
  // instead.
  const Case cases[] = {
      {page->addPriceButton(), "price-" + fund},
      {page->priceButtons().at(0), "price-" + price.id.uuidString()},
      {page->tradeButtons().at(0), "trade-" + stored.id.uuidString() + "-" + fund},
      {page->buyMoreButton(), "trade-buy-" + fund},
      {page->sellButton(), "trade-sell-" + fund},
      {page->dividendButton(), "trade-dividend-" + fund},
      {page->editButton(), "security-" + fund},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    QTest::mouseClick(c.button, Qt::LeftButton);
    ASSERT_TRUE(page->sheet());
    EXPECT_EQ(page->sheet()->id(), c.id);
    ASSERT_TRUE(page->sheetHost());
    EXPECT_EQ(page->sheetHost()->parentWidget(), host.data());
    // Has to come before the next click, because each pass looks at the one sheet the page has
    // open.
    closeSheet();
  }
  // A new trade from the holding carries its security and account.
  QTest::mouseClick(page->sellButton(), Qt::LeftButton);
  // The sheet's id names only the security, so the account can be checked only in the editor's
  // draft.
  auto* editor = qobject_cast<TradeEditorView*>(page->sheetHost()->content());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->draft().securityID, s.space.fund.id);
  EXPECT_EQ(editor->draft().accountID, s.space.broker.id);
  closeSheet();
}

// No trade is saved, so the load succeeds but finds no such holding, and the page closes itself.
TEST_F(HoldingDetailTest, AHoldingThatIsNotThereClosesThePage) {
  open(brokerFund());
  EXPECT_TRUE(closed());
}

// Turning the confirmation down must leave the page open. The deletion itself is then started
// directly on the page, and its future is waited for before the data is read again.
TEST_F(HoldingDetailTest, DeletingAsksFirstThenDeletesTheSecurityAndCloses) {
  s.save(s.trade(TradeKind::buy, 1, 10, 1000, s.space.broker, s.space.fund));
  open(brokerFund());
  QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
  ASSERT_TRUE(page->deleteConfirmation());
  EXPECT_EQ(page->deleteConfirmation()->title(), "Delete World fund?");
  page->deleteConfirmation()->reject();
  EXPECT_TRUE(host->isVisible());
  waitFor(page->deleteSecurity());
  EXPECT_TRUE(closed());
  const auto data = waitFor(s.store.investments().investmentData());
  ASSERT_TRUE(data);
  EXPECT_TRUE(data->trades.empty());
  // Deleting takes the security's trades with it, but the other seeded security stays.
  EXPECT_EQ(data->securities.size(), 1u);
}

// The counterpart of a missing holding: the data is there but its value cannot be computed, so the
// page must stay open and say so.
TEST_F(HoldingDetailTest, HoldingsThatCannotBeWorkedOutShowAFailureRatherThanClose) {
  SecurityPrice huge = s.space.price(2, 1);
  // The largest price that 64 bits can hold, times ten million units, goes far beyond what an
  // amount can store.
  huge.price.micros = std::numeric_limits<std::int64_t>::max();
  s.save(s.trade(TradeKind::buy, 1, 10'000'000, 1000, s.space.broker, s.space.fund));
  // The record is inserted directly into the space, without going through the store's savePrice.
  s.space.write([&](Connection& db) {
    SecurityPriceRecord::fromPrice(huge, testing::seedTime()).insert(db);
  });
  open(brokerFund());
  EXPECT_EQ(page->state(), State::failed);
  ASSERT_NE(page->stateText(), nullptr);
  EXPECT_EQ(page->stateText()->text(), "This holding could not be valued.");
  // Gives a queued close the chance to run, so that the visible host below means the page really
  // stayed.
  QCoreApplication::processEvents();
  EXPECT_TRUE(host && host->isVisible());
  EXPECT_TRUE(page->doneButton()->isEnabled());
}

// Looks at the page before its first read has ended, then at one whose first read fails. The
// second message differs from the valuing failure, which keeps the two causes apart.
TEST_F(HoldingDetailTest, LoadingShowsAnEmptyPageAndAFailedFirstReadSaysSo) {
  s.save(s.trade(TradeKind::buy, 1, 10, 1000, s.space.broker, s.space.fund));
  {
    // While the pool is held the read cannot finish, so the page stays in its loading state.
    // open() cannot be used here, because it waits for that very read.
    testing::PoolHold hold(s.store.pool());
    page = new HoldingDetailView(s.store, brokerFund());
    host = new kit::SheetHost(page, nullptr);
    host->present();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->state(), State::loading);
    EXPECT_EQ(page->deleteButton(), nullptr);
    EXPECT_TRUE(page->stack()->title().isEmpty());
  }
  waitFor(page->load());
  QCoreApplication::processEvents();
  EXPECT_EQ(page->state(), State::shown);
  // The first sheet is closed before open() puts new pointers in its place.
  host->reject();

  // With the price table renamed, the query fails in the database itself, after a page on the same
  // data has loaded well.
  s.space.write(
      [](Connection& db) { db.exec("ALTER TABLE securityPrice RENAME TO securityPriceAside"); });
  open(brokerFund());
  EXPECT_EQ(page->state(), State::failed);
  EXPECT_EQ(page->stateText()->text(), "This holding could not be read.");
  EXPECT_TRUE(host->isVisible());
}

// Checks that the router builds the right kind of view for each sheet and hands its payload on.
// The Spanish interface shows that prices are filled in with the user's decimal comma.
TEST_F(HoldingDetailTest, TheRouterStartsEachSheetFromItsPayload) {
  testing::InterfaceScope spanish("es_ES", AppLanguage::spanish);
  // 1'250'000'000 at 100'000'000 to the euro is 12.50, shown below as "12,50".
  const SecurityPrice price{
      Uuid::random(), s.space.fund.id, {2024, 3, 2}, {1'250'000'000, CurrencyCode::eur()}};
  // The content is never put in a sheet, so the test owns it, and each reset destroys the previous
  // view.
  std::unique_ptr<QWidget> shown(
      investmentSheetContent(s.store, InvestmentSheet::price(price, s.space.fund), std::nullopt));
  auto* editor = qobject_cast<PriceEditorView*>(shown.get());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->priceField()->text(), "12,50");
  EXPECT_EQ(editor->date(), price.date);

  // Without loaded data the price sheet still opens, only with an empty list; with data it takes
  // the securities from there.
  shown.reset(investmentSheetContent(s.store, InvestmentSheet::prices(), std::nullopt));
  auto* sheet = qobject_cast<PriceSheetView*>(shown.get());
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->securities().empty());
  InvestmentData data;
  data.securities = {s.space.fund};
  shown.reset(investmentSheetContent(s.store, InvestmentSheet::prices(), data));
  EXPECT_EQ(qobject_cast<PriceSheetView*>(shown.get())->securities(), data.securities);

  shown.reset(investmentSheetContent(s.store, InvestmentSheet::holding(brokerFund()), data));
  auto* holding = qobject_cast<HoldingDetailView*>(shown.get());
  ASSERT_NE(holding, nullptr);
  EXPECT_EQ(holding->holdingID(), brokerFund());

  // No security means a new one, which starts as a fund in EUR.
  shown.reset(investmentSheetContent(s.store, InvestmentSheet::security(std::nullopt), data));
  auto* security = qobject_cast<SecurityEditorView*>(shown.get());
  ASSERT_NE(security, nullptr);
  EXPECT_EQ(security->kind(), SecurityKind::fund);
  EXPECT_EQ(security->currency(), "EUR");
}

TEST_F(HoldingDetailTest, UpdatePricesOnTheInvestmentsPageOpensThePriceSheetWithItsSecurities) {
  InvestmentsView view(s.store);
  view.show();
  // The view loads its data on its own, and the button is checked only after that data has
  // arrived.
  ASSERT_TRUE(spinUntil([&] { return view.data().has_value(); }));
  ASSERT_FALSE(view.updatePricesButton()->isHidden());
  QTest::mouseClick(view.updatePricesButton(), Qt::LeftButton);
  ASSERT_TRUE(view.sheetHost());
  auto* sheet = qobject_cast<PriceSheetView*>(view.sheetHost()->content());
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->securities().size(), 2u);
  // The sheet is closed while the view it was opened from still exists.
  view.sheetHost()->reject();
}

}  // namespace
}  // namespace holding_detail_view_test
}  // namespace coffer
