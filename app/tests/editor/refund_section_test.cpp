/*
 * Tests the section that lets an income name the purchase it refunds. Rows go into the database
 * with seed, and reach the section once loadRows has brought them into the store. Setters on the
 * draft then change its kind, category or account, and the section answers through isWanted, its
 * candidates and the picker's menu. Choosing an item writes the purchase's id into the draft, and
 * the note follows that link, so the draft is where both sides meet.
 */
#include "app/editor/refund_section.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "app/tests/editor/editor_fixture.h"
#include "app/tests/editor/menu_reader.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace refund_section_test {
namespace {

using Lines = std::vector<std::string>;
using testing::openMenu;

// Purchases and other rows of a real ledger, loaded as the store's reload
// loads them: the newest first.
class RefundSectionTest : public testing::EditorSectionTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(EditorSectionTest::SetUp());
    s.space.write([&](Connection& db) {
      testing::seedPayee(db, shop);
      testing::seedPayee(db, market);
    });
  }
  // `minor` is in hundredths and its sign is the direction: -1250 is a €12.50 purchase, 800 is
  // money received. The returned copy gives tests the id to compare with.
  LedgerTransaction seed(const Uuid& account, const Uuid& category, std::int64_t minor,
                         CalendarDate date, const Payee& payee) {
    LedgerTransaction t = testing::makeCategorised(account, category, minor, date);
    t.payeeID = payee.id;
    s.space.write([&](Connection& db) { testing::seedTransaction(db, t); });
    return t;
  }
  void loadRows() {
    // The names are in the store before the rows load, since the menu's choices show payee names.
    s.store.categoriesArea().setPayees({shop, market});
    s.store.categoriesArea().setPayeeNames({{shop.id, shop.name}, {market.id, market.name}});
    testing::waitFor(s.store.loadRows(s.environment));
  }
  std::unique_ptr<RefundSection> makeSection(TransactionDraft& on) {
    auto section = std::make_unique<RefundSection>(on, s.store, &window);
    window.show();
    return section;
  }
  // An income filed under food, as an expense switched to income is.
  void foodIncome() {
    // Category first: it is set while the draft is an expense and has to survive the switch of
    // kind.
    draft.setCategoryID(food.id);
    draft.setShape(DraftShape::income);
  }

  Payee shop{Uuid::random(), "Corner shop", std::nullopt};
  Payee market{Uuid::random(), "Market", std::nullopt};
  // Pins dates and amounts to English forms such as "Mar 04" and "€45.99", which the expected
  // labels spell out.
  testing::InterfaceScope locale{"en_US", AppLanguage::english};
};

TEST_F(RefundSectionTest, AnIncomeCategoryNoPurchaseCarriesOffersNothing) {
  seed(everyday.id, food.id, -1250, {2026, 3, 1}, shop);
  loadRows();
  draft.setShape(DraftShape::income);
  draft.setCategoryID(salary.id);
  auto section = makeSection(draft);
  EXPECT_FALSE(section->isWanted());
  EXPECT_TRUE(section->candidates().empty());
  EXPECT_EQ(openMenu(section->picker()), (Lines{"[x] Nothing in particular"}));
}

TEST_F(RefundSectionTest, OffersTheNewestPurchasesOfTheCategoryAndChoosingLinksOne) {
  seed(everyday.id, food.id, -1250, {2026, 3, 1}, shop);
  seed(everyday.id, food.id, 800, {2026, 3, 2}, shop);       // money coming in
  seed(everyday.id, rent.id, -90000, {2026, 3, 3}, market);  // another category
  // Bought on savings while the draft is on everyday: candidates are not limited to the draft's
  // own account.
  const LedgerTransaction newest = seed(savings.id, food.id, -4599, {2026, 3, 4}, market);
  s.space.write([&](Connection& db) {
    testing::seedTransaction(db, testing::makeTransfer(everyday.id, savings.id, 500, {2026, 3, 5}));
  });
  loadRows();
  auto section = makeSection(draft);
  QSignalSpy wanted(section.get(), &RefundSection::wantedChanged);
  // An expense never offers a refund.
  draft.setCategoryID(food.id);
  EXPECT_FALSE(section->isWanted());
  draft.setShape(DraftShape::income);
  EXPECT_TRUE(section->isWanted());
  // Setting the category on an expense emits nothing, so the switch to income is the one signal.
  // ASSERT stops the test before at(0) could read an empty list.
  ASSERT_EQ(wanted.count(), 1);
  EXPECT_TRUE(wanted.at(0).at(0).toBool());

  kit::MenuPicker* picker = section->picker();
  EXPECT_EQ(picker->title(), QStringLiteral("This refunds"));
  ASSERT_NE(section->menu()->titleLabel(), nullptr);
  EXPECT_EQ(openMenu(picker),
            (Lines{"[x] Nothing in particular", "Mar 04 \u00B7 Market \u00B7 \u20AC45.99",
                   "Mar 01 \u00B7 Corner shop \u00B7 \u20AC12.50"}));
  EXPECT_TRUE(section->note()->parentWidget()->isHidden());

  openMenu(picker, "Mar 04 \u00B7 Market \u00B7 \u20AC45.99");
  EXPECT_EQ(draft.refundsTransactionID(), newest.id);
  EXPECT_EQ(picker->currentName(), QStringLiteral("Mar 04 \u00B7 Market \u00B7 \u20AC45.99"));
  EXPECT_FALSE(section->note()->parentWidget()->isHidden());
  EXPECT_EQ(section->note()->text(),
            QStringLiteral("Reports will count it in the month of that purchase, not this one."));
  EXPECT_EQ(section->note()->textFormat(), Qt::PlainText);

  // Split, the section goes and the link stays in the draft.
  draft.setSplit(true);
  EXPECT_FALSE(section->isWanted());
  EXPECT_EQ(draft.refundsTransactionID(), newest.id);
  draft.setSplit(false);
  openMenu(picker, "Nothing in particular");
  EXPECT_EQ(draft.refundsTransactionID(), std::nullopt);
  EXPECT_TRUE(section->note()->parentWidget()->isHidden());
}

TEST_F(RefundSectionTest, TheDraftsOwnSavedRowIsNotOffered) {
  const LedgerTransaction saved = seed(everyday.id, food.id, -2000, {2026, 3, 2}, market);
  loadRows();
  // The saved expense being edited, switched to income: its own row alone
  // offers nothing.
  TransactionDraft editing(saved, std::string("Market"), CurrencyCode::eur());
  // The draft is built from a saved transaction, so the one food purchase in the store is the
  // draft's own row.
  editing.setShape(DraftShape::income);
  auto section = makeSection(editing);
  EXPECT_FALSE(section->isWanted());

  const LedgerTransaction older = seed(everyday.id, food.id, -1250, {2026, 3, 1}, shop);
  // The section already exists: the reload alone makes it compute its candidates anew.
  loadRows();
  ASSERT_EQ(section->candidates().size(), 1u);
  EXPECT_EQ(section->candidates().front().id, older.id);
}

TEST_F(RefundSectionTest, ALinkBeyondTheThirtyNewestReadsNothingButKeepsItsNote) {
  std::vector<LedgerTransaction> purchases;
  for (int day = 1; day <= 32; ++day) {
    // day % 28 + 1 keeps within January: 1 gives the 2nd, 27 the 28th, 28 the 1st, and 29 to 32
    // give the 2nd to the 5th again. The 1st occurs once, so a single row is the oldest.
    purchases.push_back(seed(everyday.id, food.id, -100 * day, {2026, 1, day % 28 + 1}, shop));
  }
  loadRows();
  foodIncome();
  auto section = makeSection(draft);
  ASSERT_EQ(section->candidates().size(), RefundSection::kCandidateLimit);
  const Uuid oldest = s.store.allRows().back().id;
  for (const TransactionRowItem& row : section->candidates()) EXPECT_NE(row.id, oldest);
  draft.setRefundsTransactionID(oldest);
  // The name is looked up among the candidates, where this id is absent; the note depends on the
  // link alone.
  EXPECT_EQ(section->picker()->currentName(), QStringLiteral("Nothing in particular"));
  EXPECT_FALSE(section->note()->parentWidget()->isHidden());
}

TEST_F(RefundSectionTest, HiddenAmountsEndEachChoiceInHidden) {
  seed(everyday.id, food.id, -1250, {2026, 3, 1}, shop);
  loadRows();
  foodIncome();
  kit::setHidesAmounts(&window, true);
  auto section = makeSection(draft);
  EXPECT_EQ(openMenu(section->picker()),
            (Lines{"[x] Nothing in particular", "Mar 01 \u00B7 Corner shop \u00B7 Hidden"}));
  // The label alone, in Spanish.
  const testing::InterfaceScope spanish{"es_ES", AppLanguage::spanish};
  TransactionRowItem row = section->candidates().front();
  // The row carries its date as ready text from when it was loaded in English, so it is replaced
  // by hand; the amount and the word for hidden are formatted at the call.
  row.dateLabel = "1 mar";
  EXPECT_EQ(RefundSection::refundCandidateLabel(row, true),
            QStringLiteral("1 mar \u00B7 Corner shop \u00B7 Oculto"));
  EXPECT_EQ(RefundSection::refundCandidateLabel(row, false),
            QStringLiteral("1 mar \u00B7 Corner shop \u00B7 12,50\u00A0\u20AC"));
  EXPECT_EQ(RefundSection::refundOptionName(std::nullopt, {row}, false),
            QStringLiteral("Nada en concreto"));
}

TEST_F(RefundSectionTest, OnlyTheKindSplitCategoryAccountOrRowsComputeTheCandidatesAgain) {
  seed(everyday.id, food.id, -1250, {2026, 3, 1}, shop);
  seed(savings.id, rent.id, -3000, {2026, 3, 2}, shop);
  loadRows();
  foodIncome();
  auto section = makeSection(draft);
  // Counted from here, so computations during construction do not matter.
  const std::int64_t first = section->computations();
  draft.setAmountText("12.50");
  draft.setPayeeText("Corner");
  draft.setMemo("returned");
  draft.setDate({2026, 3, 20});
  EXPECT_EQ(section->computations(), first);

  draft.setCategoryID(rent.id);
  // Exactly one more: a change must not compute twice, nor be missed.
  EXPECT_EQ(section->computations(), first + 1);
  EXPECT_EQ(section->candidates().front().amount.minorUnits, -3000);
  draft.setAccountID(savings.id);
  EXPECT_EQ(section->computations(), first + 2);
  s.store.ledgerArea().setAllRows({});
  EXPECT_EQ(section->computations(), first + 3);
  EXPECT_FALSE(section->isWanted());
}

}  // namespace
}  // namespace refund_section_test
}  // namespace coffer
