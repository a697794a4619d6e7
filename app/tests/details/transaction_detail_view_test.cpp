// The transaction detail: what it works out from a transaction, and the
// page over a real encrypted space as it loads, reloads and closes.
#include "app/details/transaction_detail_view.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>

#include "app/details/transaction_detail_pane.h"
#include "app/details/transaction_detail_values.h"
#include "app/documents/documents_card.h"
#include "app/investments/trade_editor_view.h"
#include "app/kit/amount_text.h"
#include "app/kit/card.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_host.h"
#include "app/navigation/navigator.h"
#include "app/receipts/receipt_items_view.h"
#include "app/tests/ledger/ledger_fixture.h"
#include "app/tests/support/failing_repositories.h"
#include "app/tests/support/waiting.h"
#include "core/receipts/receipt_quantity_text.h"
#include "db/repositories/sql_investment_repository.h"

namespace coffer {
namespace transaction_detail_view_test {
namespace {

using Values = TransactionDetailValues;
using testing::makeEntry;
using testing::waitFor;

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// A receipt line with random ids. The quantity is in thousandths, so 1500 is 1.5, and the total is
// in minor units of the currency.
ReceiptLineItem line(std::int64_t quantity, std::optional<PackageUnit> unit, std::int64_t total,
                     std::optional<Money> unitPrice = std::nullopt, const char* currency = "EUR") {
  return ReceiptLineItem{.id = Uuid::random(),
                         .transactionID = Uuid::random(),
                         .receiptID = std::nullopt,
                         .productID = std::nullopt,
                         .categoryID = Uuid::random(),
                         .rawText = "ITEM",
                         .quantityMilli = quantity,
                         .quantityUnit = unit,
                         .unitPrice = unitPrice,
                         .lineTotal = Money(total, CurrencyCode(currency))};
}

TEST(TransactionDetailValues, MovementsFollowTheEntriesWithTheSignTheAccountSees) {
  const Uuid card = Uuid::random(), cash = Uuid::random();
  const Uuid food = Uuid::random(), rent = Uuid::random();
  const LedgerTransaction expense = testing::makeCategorised(card, food, -1250, {2026, 3, 1});
  // A movement comes from an entry that has a category, with the sign turned round. The expense
  // holds +1250 on its category entry and shows as -1250, as the account sees it.
  const auto movements = Values::categoryMovements(expense);
  ASSERT_EQ(movements.size(), 1U);
  EXPECT_EQ(movements[0].amount, eur(-1250));
  EXPECT_EQ(movements[0].entryID, expense.entries[1].id);
  EXPECT_EQ(movements[0].accountID, card);
  // The second argument is the amount to fall back on. It is made different from the true one, so
  // using it by mistake would show.
  EXPECT_EQ(Values::headerAmount(movements, eur(1)), eur(-1250));

  const LedgerTransaction income = testing::makeCategorised(card, food, 2000, {2026, 3, 1});
  EXPECT_EQ(Values::categoryMovements(income).at(0).amount, eur(2000));

  const LedgerTransaction transfer = testing::makeTransfer(card, cash, 500, {2026, 3, 1});
  // No entry of a transfer has a category, so there are no movements and the header takes the
  // fallback.
  EXPECT_TRUE(Values::categoryMovements(transfer).empty());
  // Entries without a category keep their own sign and their order.
  EXPECT_EQ(Values::accountMovements(transfer),
            (std::vector<std::pair<Uuid, Money>>{{card, eur(-500)}, {cash, eur(500)}}));
  EXPECT_EQ(Values::headerAmount({}, eur(-500)), eur(-500));

  LedgerTransaction split;
  // Two accounts pay 15.00 for three parts, two of them with the same category. The entries add up
  // to zero: -1000 - 500 + 700 + 500 + 300.
  split.id = Uuid::random();
  split.entries = {makeEntry(card, -1000, "EUR"), makeEntry(cash, -500, "EUR"),
                   makeEntry(card, 700, "EUR", food), makeEntry(cash, 500, "EUR", rent),
                   makeEntry(card, 300, "EUR", food)};
  const auto parts = Values::categoryMovements(split);
  ASSERT_EQ(parts.size(), 3U);
  // The id is shared by parts of the same category, so it cannot tell the two food parts apart.
  // The entry id can.
  EXPECT_EQ(parts[0].id, parts[2].id);
  EXPECT_NE(parts[0].entryID, parts[2].entryID);
  // The parts add up to -(700 + 500 + 300) = -1500.
  EXPECT_EQ(Values::headerAmount(parts, eur(1)), eur(-1500));
  EXPECT_EQ(Values::accountMovements(split).size(), 2U);

  // Categories in two currencies: the row's amount heads the page.
  split.entries.push_back(makeEntry(card, 100, "USD", rent));
  // Euros and dollars cannot be added into one figure, so the fallback of -42 comes back
  // unchanged.
  EXPECT_EQ(Values::headerAmount(Values::categoryMovements(split), eur(-42)), eur(-42));
  // With no transaction loaded yet, the currency is that of the row's amount. Once there is one,
  // it decides, even against a row in dollars.
  EXPECT_EQ(Values::itemsCurrency(std::nullopt, Money(5, CurrencyCode("USD"))),
            CurrencyCode("USD"));
  EXPECT_EQ(Values::itemsCurrency(split, Money(5, CurrencyCode("USD"))), CurrencyCode::eur());
}

TEST(TransactionDetailValues, ItemsTotalsKeepEachCurrencyInsteadOfShowingZero) {
  // No lines give no totals at all, not a total of zero.
  EXPECT_TRUE(Values::itemsTotals({}, CurrencyCode::eur()).empty());
  EXPECT_EQ(Values::itemsTotals({line(1000, {}, 250), line(1000, {}, 400)}, CurrencyCode::eur()),
            (std::vector<Money>{eur(650)}));
  // The currency passed in heads the list, although the dollar line came first.
  EXPECT_EQ(Values::itemsTotals({line(1000, {}, 300, {}, "USD"), line(1000, {}, 250)},
                                CurrencyCode::eur()),
            (std::vector<Money>{eur(250), Money(300, CurrencyCode("USD"))}));
}

// Sets the locale for the whole process, so the expected texts do not depend on the machine's own.
TEST(TransactionDetailValues, AMeasuredLineAddsItsPricePerKiloOrLitre) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale("en_US"), status);
  // The expected quantity is made by the same function the page text uses, so the table does not
  // repeat its wording.
  const auto q = [](std::int64_t milli, std::optional<PackageUnit> unit) {
    return quantityText(milli, unit);
  };
  // The name is printed when a case fails, and hidden is handed on as the flag that hides amounts.
  struct Case {
    const char* name;
    ReceiptLineItem item;
    bool hidden;
    std::string expected;
  } cases[] = {
      {"three units", line(3000, PackageUnit::unit, 300), false, q(3000, PackageUnit::unit)},
      {"two whole without a unit", line(2000, {}, 300), false, q(2000, {})},
      {"kilos without a unit", line(1500, {}, 480), false, q(1500, {}) + " · $3.20/kg"},
      {"a unit price comes first", line(1500, PackageUnit::kilogram, 480, eur(310)), false,
       q(1500, PackageUnit::kilogram) + " · €3.10/kg"},
      {"litres", line(500, PackageUnit::litre, 100), false,
       q(500, PackageUnit::litre) + " · €2.00/l"},
      {"a zero quantity", line(0, PackageUnit::kilogram, 100), false, q(0, PackageUnit::kilogram)},
  };
  // A price is the total over the quantity: 4.80 / 1.5 = 3.20 a kilo, 1.00 / 0.5 = 2.00 a litre.
  // Without a unit, 2000 reads as two pieces and gets no price, while 1500 reads as kilos. A unit
  // price on the line goes before the worked-out one, and a quantity of zero gives no price, as it
  // cannot be divided by.
  for (const Case& c : cases) {
    std::string shown = Values::lineQuantityText(c.item, c.hidden);
    // The currency sign follows the locale: compare the figures.
    if (c.expected.find("$3.20") != std::string::npos) {
      EXPECT_NE(shown.find("3.20"), std::string::npos) << c.name << ": " << shown;
      // The last "/kg" must be the very end of the text.
      EXPECT_EQ(shown.rfind("/kg"), shown.size() - 3) << c.name;
      continue;
    }
    if (c.expected.find(" · ") != std::string::npos) {
      // The part before the dot must match, and then the part from the last slash on, which is the
      // unit.
      EXPECT_EQ(shown.substr(0, shown.find(" · ")), c.expected.substr(0, c.expected.find(" · ")))
          << c.name;
      EXPECT_EQ(shown.substr(shown.rfind('/')), c.expected.substr(c.expected.rfind('/'))) << c.name;
      continue;
    }
    EXPECT_EQ(shown, c.expected) << c.name;
  }
  // With amounts hidden the price per kilo must not appear, since it would give away the total.
  const std::string hidden = Values::lineQuantityText(line(1500, {}, 480), true);
  EXPECT_EQ(hidden.find("3.20"), std::string::npos) << hidden;
}

// Opens the detail page inside a plain window, with a navigator that plays the part of the main
// window's. The navigator holds the row that is open, and the page clears it when its transaction
// goes away.
class TransactionDetailTest : public testing::LedgerScreenTest {
 protected:
  // A failed ASSERT in the base set-up returns from that function alone. This wrapper ends this
  // one too, so no window is shown over a half-made fixture.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LedgerScreenTest::SetUp());
    window.resize(520, 900);
    window.show();
  }
  // The page goes before the base fixture is taken down, because it uses the store. Deleting it
  // also takes it off the window, so the window does not delete it again. Null is fine when a test
  // never called open().
  void TearDown() override {
    delete detail;
    settle();
    LedgerScreenTest::TearDown();
  }
  // processEvents() does not carry out deleteLater() here, so those events are sent by hand.
  // Several rounds are run because handling one event may post another.
  static void settle() {
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // Looks among the store's loaded rows, so a reload must come after the transaction is stored.
  // When there is none the test is marked as failed, but goes on with an empty row.
  TransactionRowItem rowOf(const LedgerTransaction& t) {
    for (const TransactionRowItem& row : s.store.allRows()) {
      if (row.id == t.id) return row;
    }
    ADD_FAILURE() << "no row";
    return {};
  }
  // The reload makes the row findable, and the navigator is given it before the page exists, as in
  // real use. The wait ends when the transaction has been read. The check is an EXPECT because
  // ASSERT cannot be used in a function that returns a value. The reference is good until
  // TearDown.
  TransactionDetailView& open(const LedgerTransaction& t) {
    reload();
    navigator.setTransactionDetail(rowOf(t));
    detail = new TransactionDetailView(s.store, navigator, rowOf(t), kit::kDefaultDensity, &window);
    detail->resize(window.size());
    detail->show();
    EXPECT_TRUE(testing::spinUntil([&] { return detail->transaction().has_value(); }));
    settle();
    return *detail;
  }
  // Null counts as not shown, so a card that was never made and one that is hidden pass the same
  // check.
  bool shown(const QWidget* widget) const {
    return widget != nullptr && widget->isVisibleTo(detail);
  }

  // Made while the fixture is constructed, before SetUp runs, so they rely on the base class being
  // built already.
  Account everyday = account("Everyday");
  Category food = category("Food");
  QWidget window;
  Navigator navigator;
  // Null until open() runs. A child of the window, but deleted in TearDown and not left to it.
  TransactionDetailView* detail = nullptr;
};

TEST_F(TransactionDetailTest, APlainExpenseShowsItsOneAccountAndCategoryAndNoItemsYet) {
  const Payee shop = payee("Corner Shop");
  TransactionDetailView& page =
      open(expense(everyday, food, 1250, {2026, 3, 1}, shop.id, std::string("  ")));
  EXPECT_EQ(page.title()->text(), "Corner Shop");
  EXPECT_EQ(page.headerAmount()->money(), eur(-1250));
  EXPECT_EQ(page.accountsLabel()->text(), "Account");
  ASSERT_EQ(page.accountRows().size(), 1U);
  EXPECT_EQ(page.accountRows()[0].name->text(), "Everyday");
  EXPECT_EQ(page.accountRows()[0].amount->money(), eur(-1250));
  EXPECT_EQ(page.categoriesLabel()->text(), "Category");
  ASSERT_EQ(page.categoryRows().size(), 1U);
  EXPECT_NE(page.categoryRows()[0].button, nullptr);
  // With one account there is no need to say which account a category belongs to, so the row has
  // no chip for it.
  EXPECT_EQ(page.categoryRows()[0].accountChip, nullptr);
  ASSERT_NE(page.fact("Payee"), nullptr);
  EXPECT_EQ(page.fact("Payee")->text(), "Corner Shop");
  ASSERT_NE(page.fact("Description"), nullptr) << "a memo of blanks still shows";
  EXPECT_EQ(page.fact("Status")->text(), "Pending");
  // The tags card is hidden when there are no tags, while documents and items keep their cards
  // when empty.
  EXPECT_FALSE(shown(page.tagsCard()));
  EXPECT_TRUE(shown(page.documentsCard()));
  EXPECT_TRUE(shown(page.itemsCard()));
  EXPECT_TRUE(shown(page.nothingYet()));
  EXPECT_TRUE(shown(page.editButton()));

  page.categoryRows()[0].button->click();
  ASSERT_NE(page.sheet(), nullptr) << "the category editor opens";
  page.sheet()->reject();
  // Lets the closed sheet go away first, so that the sheet found after the next click is the new
  // one.
  settle();
  page.itemsButton()->click();
  ASSERT_NE(page.sheet(), nullptr);
  EXPECT_NE(qobject_cast<ReceiptItemsView*>(page.sheet()->content()), nullptr);
}

TEST_F(TransactionDetailTest, ATransferShowsBothAccountsAndNoCategoriesOrItems) {
  const Account savings = account("Savings");
  TransactionDetailView& page =
      open(store(testing::makeTransfer(everyday.id, savings.id, 500, {2026, 3, 2})));
  EXPECT_EQ(page.accountsLabel()->text(), "Accounts");
  ASSERT_EQ(page.accountRows().size(), 2U);
  EXPECT_EQ(page.accountRows()[0].amount->money(), eur(-500));
  EXPECT_EQ(page.accountRows()[1].amount->money(), eur(500));
  // These parts are not built for a transfer, so the accessors give null instead of a hidden
  // widget.
  EXPECT_EQ(page.categoriesLabel(), nullptr);
  EXPECT_EQ(page.itemsCard(), nullptr);
  // Without categories the header takes the amount of the list row.
  EXPECT_EQ(page.headerAmount()->money(), rowOf(page.transaction().value()).amount);
}

TEST_F(TransactionDetailTest, ItemRowsChipsAndTotalsFollowTheLines) {
  const LedgerTransaction t = expense(everyday, food, 1250);
  const Uuid milk = Uuid::random();
  // The three lines stand for the three kinds of row: linked to a product, not linked, and an
  // adjustment with a negative total.
  s.space.write([&](Connection& db) {
    testing::seedProduct(db, milk, "Milk");
    testing::seedReceiptLine(db, t.id, food.id, {milk, "MILK", 1000, std::nullopt, 400});
    testing::seedReceiptLine(db, t.id, food.id, {std::nullopt, "APPLES", 1500, "kilogram", 480});
    testing::seedReceiptLine(
        db, t.id, food.id,
        {std::nullopt, "DISCOUNT", 1000, std::nullopt, -30, "EUR", "adjustment"});
  });
  TransactionDetailView& page = open(t);
  ASSERT_EQ(page.itemRows().size(), 3U);
  EXPECT_EQ(page.itemsCount()->text(), "3 items");
  ASSERT_EQ(page.itemsTotals().size(), 1U);
  // The discount counts in the total: 400 + 480 - 30 = 850.
  EXPECT_EQ(page.itemsTotals()[0]->money(), eur(850));
  // Finds a row by its text, so the test does not depend on the order of the lines. An unknown
  // text fails the test and gives a row of null widgets.
  const auto rowFor = [&](const char* text) {
    for (const auto& row : page.itemRows()) {
      if (row.text->text() == text) return row;
    }
    ADD_FAILURE() << "no row " << text;
    return TransactionDetailView::ItemRow{};
  };
  const auto milkRow = rowFor("MILK");
  const auto applesRow = rowFor("APPLES");
  // One piece without a unit needs no quantity text, while the 1.5 kilos of apples have one.
  EXPECT_EQ(milkRow.quantity, nullptr);
  ASSERT_NE(milkRow.product, nullptr);
  EXPECT_EQ(milkRow.product->accessibleName(), "Milk");
  ASSERT_NE(applesRow.quantity, nullptr);
  ASSERT_NE(applesRow.product, nullptr);
  EXPECT_EQ(applesRow.product->accessibleName(), "Link to a product");
  EXPECT_EQ(rowFor("DISCOUNT").product, nullptr) << "an adjustment has no product chip";
  EXPECT_TRUE(milkRow.category->isEnabled());

  // The same chip leads to two places: the product's page when the line is linked, and the items
  // view when it is not, as the apples show below.
  milkRow.product->click();
  ASSERT_NE(page.sheet(), nullptr) << "the product's page opens";
  page.sheet()->reject();
  settle();
  rowFor("APPLES").product->click();
  ASSERT_NE(page.sheet(), nullptr);
  EXPECT_NE(qobject_cast<ReceiptItemsView*>(page.sheet()->content()), nullptr);
}

TEST_F(TransactionDetailTest, AWriteReloadsThePageAndADeletionClosesIt) {
  const LedgerTransaction t = expense(everyday, food, 1250);
  TransactionDetailView& page = open(t);
  // Taken before the write, so that a later value proves a new load and not the one from opening.
  const int runs = page.runs();
  s.space.write([&](Connection& db) {
    testing::seedReceiptLine(db, t.id, food.id, {std::nullopt, "BREAD", 1000, std::nullopt, 250});
  });
  // This is the fixture's reload of the store. The page is not called, and must load again by
  // itself.
  reload();
  ASSERT_TRUE(testing::spinUntil([&] { return page.lines().size() == 1; }));
  // Asks for more and not for exactly one more, since a change may set off several loads.
  EXPECT_GT(page.runs(), runs);

  // The deletion has ended when this returns, but the page may hear of it later. It closes by
  // clearing the navigator's row.
  waitFor(s.store.deleteTransactions({t.id}));
  ASSERT_TRUE(testing::spinUntil([&] { return !navigator.transactionDetail(); }));
}

TEST_F(TransactionDetailTest, AFailedReadKeepsWhatTheEarlierStepsReadAndLogsItsType) {
  const LedgerTransaction t = expense(everyday, food, 1250);
  TransactionDetailView& page = open(t);
  // Has to exist before the failing load, or the message would be missed.
  testing::LogRecorder log;
  // A copy with one repository swapped, so the other reads still work and the failure comes from
  // the attachments alone.
  AppEnvironment broken = s.environment;
  broken.attachments = std::make_shared<testing::FailingAttachments>();
  s.store.setEnvironment(broken);
  s.space.write([&](Connection& db) {
    testing::seedReceiptLine(db, t.id, food.id, {std::nullopt, "BREAD", 1000, std::nullopt, 250});
  });
  // The page's own reload, which reads through the environment just set.
  page.reload();
  // The new line arrives although the attachments fail, so the lines are kept when a later step of
  // the same load breaks.
  ASSERT_TRUE(testing::spinUntil([&] { return page.lines().size() == 1; }));
  ASSERT_TRUE(testing::spinUntil([&] { return !log.messages("store").empty(); }));
  const auto messages = log.messages("store");
  // The start of the message is fixed. What follows depends on the error, so it is printed only on
  // failure.
  EXPECT_EQ(messages.back().rfind("transaction detail load failed: ", 0), 0U) << messages.back();
  // Puts the working repositories back before the page and the fixture are taken down.
  s.store.setEnvironment(s.environment);
}

TEST_F(TransactionDetailTest, AValuationShowsItsNoteWithoutEditOrDocuments) {
  const LedgerTransaction t = expense(everyday, food, 1250);
  TransactionDetailView& page = open(t);
  // The page starts as an ordinary expense, neither trade nor valuation. Naming its category as a
  // valuation one is what changes it.
  ASSERT_FALSE(page.trade());
  // The valuation note, from the app model's valuation categories.
  s.store.categoriesArea().setValuationCategoryIDs({food.id});
  // The page decides what it shows as it loads, so it is loaded again after the category changes
  // its meaning.
  page.reload();
  ASSERT_TRUE(testing::spinUntil([&] { return page.isValuation(); }));
  EXPECT_TRUE(shown(page.valuationCard()));
  EXPECT_FALSE(shown(page.editButton()));
  // The documents card is taken away altogether, so the accessor gives null.
  EXPECT_EQ(page.documentsCard(), nullptr);
  page.investmentsButton()->click();
  EXPECT_EQ(navigator.destination(), Destination::investments);
}

TEST_F(TransactionDetailTest, ThePaneMakesAFreshDetailForEachRowAndSaysWhenNoneIsChosen) {
  const LedgerTransaction first = expense(everyday, food, 1250);
  const LedgerTransaction second = expense(everyday, food, 300);
  reload();
  // The pane listens to the navigator, and each change below is checked straight after it with no
  // events run in between.
  TransactionDetailPane pane(s.store, navigator);
  EXPECT_FALSE(pane.isVisibleTo(&window));
  navigator.setTransactionDetail(rowOf(first));
  ASSERT_NE(pane.detail(), nullptr);
  TransactionDetailView* opened = pane.detail();
  EXPECT_EQ(opened->seed().id, first.id);
  navigator.setTransactionDetail(rowOf(second));
  ASSERT_NE(pane.detail(), nullptr);
  // The id shows which row the detail was made for. Comparing addresses would not, as a new widget
  // may be given the place of a deleted one.
  EXPECT_EQ(pane.detail()->seed().id, second.id);
  navigator.setTransactionDetail(std::nullopt);
  EXPECT_EQ(pane.detail(), nullptr);
  // The pane itself is never shown in this test, so isVisible() would be false either way.
  // isHidden() tells whether the label was hidden on purpose.
  EXPECT_FALSE(pane.placeholder()->isHidden());
  EXPECT_EQ(pane.placeholder()->text(), "Choose a transaction to see it here.");
}

}  // namespace
}  // namespace transaction_detail_view_test
}  // namespace coffer
