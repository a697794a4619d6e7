/*
 * Takes the screen that reads a bank through its states, with canned answers in place of the bank.
 * Opening it starts the read; a good read leads to a review of what is new, and the import leads
 * on to a summary that waits for Done. A failed import stays at the review, while a failed read
 * ends the screen through its callback. Both leave their sentence in the store.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>

#include "app/banks/bank_link_form.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/tests/banks/bank_screen_fixture.h"

namespace coffer {
namespace bank_read_view_test {
namespace {

using testing::makeAccount;
using testing::makeCategory;
using testing::spinUntil;
using State = BankReadView::State;

// Makes one charge of 1.00 EUR a day, with the day number in the reference, date and shop name, so
// a row tells which entry it came from: transactions(2) gives "Shop 1" on day 01 and "Shop 2" on
// day 02. firstDay + count - 1 must stay within the 31 days of March.
std::string transactions(int count, int firstDay = 1) {
  std::string list;
  for (int i = 0; i < count; ++i) {
    if (!list.empty()) list += ",";
    const int day = firstDay + i;
    list += R"({"entry_reference": "r)" + std::to_string(day) +
            R"(", "transaction_amount": {"currency": "EUR", "amount": "1.00"},
       "credit_debit_indicator": "DBIT", "booking_date": "2026-03-)" +
            (day < 10 ? "0" : "") + std::to_string(day) + R"(", "status": "BOOK",
       "creditor": {"name": "Shop )" +
            std::to_string(day) + R"("}})";
  }
  return R"({"transactions": [)" + list + "]}";
}

class BankReadViewTest : public testing::BankScreenTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(BankScreenTest::SetUp());
    seed({everyday, savings}, {shopping});
    storeApplication();
    // ACC-1 gets a balance but no transactions here; a test that reads it sets those before
    // open().
    answer("GET /accounts/ACC-1/balances",
           {200, R"({"balances": [{"balance_amount": {"currency": "EUR", "amount": "250.00"},
                                   "balance_type": "CLBD"}]})"});
    answer("GET /accounts/ACC-2/balances", {200, R"({"balances": []})"});
    answer("GET /accounts/ACC-2/transactions", {200, R"({"transactions": []})"});
    connection =
        storeConnection({{"ACC-1", "Main", CurrencyCode::eur(), std::nullopt, everyday.id},
                         {"ACC-2", "Second", CurrencyCode::eur(), std::nullopt, savings.id}},
                        shopping.id);
  }
  BankReadView* open(bool hidden = false) {
    auto* view = new BankReadView(
        s.store, connection.id, [this] { ++done; }, &window);
    kit::setHidesAmounts(view, hidden);
    view->resize(600, 700);
    view->show();
    return view;
  }
  Account everyday = makeAccount("Everyday");
  Account savings = makeAccount("Savings");
  Category shopping = makeCategory("Shopping");
  BankConnection connection;
  int done = 0;
};

TEST_F(BankReadViewTest, ShowsTheTwelveNewestAndAddsEveryNewOne) {
  answer("GET /accounts/ACC-1/transactions", {200, transactions(15)});
  BankReadView* view = open();
  EXPECT_EQ(view->state(), State::reading);
  ASSERT_TRUE(spinUntil([&] { return view->state() == State::reviewing; }));
  ASSERT_EQ(view->accountSections().size(), 2u);
  kit::FormSection* first = view->accountSections()[0];
  EXPECT_EQ(first->header()->text(), "Everyday");
  // Twelve limits the rows shown, not what is imported: the footer and the button both count 15.
  EXPECT_EQ(first->rows().size(), 12u);
  EXPECT_TRUE(first->footer()->text().startsWith(QStringLiteral("New: 15 \u00B7 the bank says ")))
      << first->footer()->text().toStdString();
  const auto rows = BankReadView::shownRows(view->reads()->front().bankPlan.plan);
  // The newest comes first, from day 15 down to 15 - 12 + 1 = 4.
  EXPECT_EQ(BankReadView::rowTitle(rows.front()), "Shop 15");
  EXPECT_EQ(BankReadView::rowTitle(rows.back()), "Shop 4");
  // An account with nothing new keeps its section, and as the bank gave no balance for it, the
  // footer ends after the count.
  EXPECT_TRUE(view->accountSections()[1]->rows().empty());
  EXPECT_EQ(view->accountSections()[1]->footer()->text(), "New: 0");
  ASSERT_NE(view->importButton(), nullptr);
  EXPECT_EQ(view->importButton()->text(), "Add the new ones (15)");

  view->importButton()->click();
  EXPECT_TRUE(view->isSaving());
  EXPECT_FALSE(view->importButton()->isEnabled());
  ASSERT_TRUE(spinUntil([&] { return view->state() == State::summarised; }));
  EXPECT_EQ(view->summaryText()->text(),
            "Transactions added: 15. You can undo it from Import while it is the last one.");
  // The import does not end the screen by itself; the summary stays until Done is clicked.
  EXPECT_EQ(done, 0);
  view->doneButton()->click();
  EXPECT_EQ(done, 1);
}

TEST_F(BankReadViewTest, NothingNewStillRunsTheImportBehindDone) {
  answer("GET /accounts/ACC-1/transactions", {200, R"({"transactions": []})"});
  BankReadView* view = open();
  ASSERT_TRUE(spinUntil([&] { return view->state() == State::reviewing; }));
  ASSERT_NE(view->nothingNewText(), nullptr);
  EXPECT_EQ(view->importButton()->text(), "Done");
  // Done still runs the import and goes on to the summary, and lastReadAt is set by the end
  // although nothing was added.
  view->importButton()->click();
  ASSERT_TRUE(spinUntil([&] { return view->state() == State::summarised; }));
  EXPECT_EQ(view->summaryText()->text(), "Nothing new to add.");
  EXPECT_TRUE(banks().connection(connection.id)->lastReadAt);
}

TEST_F(BankReadViewTest, AFailedImportKeepsTheRowsForAnotherTry) {
  answer("GET /accounts/ACC-1/transactions", {200, transactions(2)});
  BankReadView* view = open(true);
  ASSERT_TRUE(spinUntil([&] { return view->state() == State::reviewing; }));
  // 250 is the balance in the canned answer, which must not show while amounts are hidden.
  EXPECT_FALSE(view->accountSections()[0]->footer()->text().contains("250"));
  // The category is taken away after the read has built its rows, so the failure comes from the
  // import and not from the read.
  banks().setSpendingCategory(std::nullopt, connection.id);
  testing::waitFor(view->importAll());
  EXPECT_EQ(view->state(), State::reviewing);
  EXPECT_EQ(s.store.writeFailure(), "Choose where charges go before reading.");
  EXPECT_TRUE(view->importButton()->isEnabled());
  EXPECT_EQ(view->accountSections()[0]->rows().size(), 2u);
}

TEST_F(BankReadViewTest, AFailedReadEndsTheScreenAtOnceAndLeavesTheSentence) {
  connection = storeConnection({{"ACC-1", "Main", CurrencyCode::eur(), std::nullopt, std::nullopt}},
                               shopping.id, timestampNow() - std::chrono::hours(1));
  open();
  // No click is made: the failed read runs the callback itself, and its sentence stays in the
  // store after the screen has ended.
  ASSERT_TRUE(spinUntil([&] { return done == 1; }));
  EXPECT_EQ(s.store.writeFailure(),
            "The bank’s authorization has ended. Authorize again to keep reading it.");
}

TEST_F(BankReadViewTest, RowsAreTitledByPayeeMemoOrDash) {
  ImportCandidate candidate;
  candidate.memo = "Transfer";
  EXPECT_EQ(BankReadView::rowTitle(candidate), "Transfer");
  candidate.payee = "Shop";
  EXPECT_EQ(BankReadView::rowTitle(candidate), "Shop");
  EXPECT_EQ(BankReadView::rowTitle(ImportCandidate{}), QStringLiteral("\u2014"));

  ImportPlan plan;
  // The payees record day and position: 3-0, 5-1, 3-2 and 1-3. The last is unselected and drops
  // out, the rest go by newest day, and the two of day 3 keep their order in the plan.
  for (int day : {3, 5, 3, 1}) {
    ImportCandidate c;
    c.date = CalendarDate{2026, 3, day};
    c.payee = std::to_string(day) + "-" + std::to_string(plan.candidates.size());
    c.isSelected = plan.candidates.size() != 3;
    plan.candidates.push_back(c);
  }
  std::vector<std::string> order;
  for (const auto& c : BankReadView::shownRows(plan)) order.push_back(*c.payee);
  EXPECT_EQ(order, (std::vector<std::string>{"5-1", "3-0", "3-2"}));
}

}  // namespace
}  // namespace bank_read_view_test
}  // namespace coffer
