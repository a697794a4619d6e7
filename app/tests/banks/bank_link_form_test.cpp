/*
 * Exercises the form that ties bank accounts to the user's own accounts and picks a category for
 * charges, against a store seeded for each test. Choices stay in the form until a save, which
 * writes the links and the category together or, when refused, writes none of them and leaves a
 * sentence in the store. A successful save ends the form through its callback, except for a first
 * one, which turns the form into the read screen instead.
 */
#include "app/banks/bank_link_form.h"

#include <gtest/gtest.h>

#include <QAbstractButton>

#include "app/categories/category_menu.h"
#include "app/categories/making_picker.h"
#include "app/kit/choice_menu.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/tests/banks/bank_screen_fixture.h"

namespace coffer {
namespace bank_link_form_test {
namespace {

using testing::makeAccount;
using testing::makeCategory;
using testing::spinUntil;

class BankLinkFormTest : public testing::BankScreenTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(BankScreenTest::SetUp());
    // Marked before seed(), so that the stored account is already archived. It is in euros, so
    // this mark alone keeps it off the list for a euro bank account.
    archived.isArchived = true;
    seed({everyday, savings, dollars, archived}, {shopping, salary});
    storeApplication();
  }
  // Each finish adds one to done, so a test can tell a form that ended once from one still open.
  BankLinkForm* open(const BankConnection& connection, bool isFirst) {
    auto* form = new BankLinkForm(
        s.store, connection, isFirst, [this] { ++done; }, &window);
    form->resize(600, 700);
    form->show();
    return form;
  }
  BankConnection twoAccounts(std::optional<Uuid> first, std::optional<Uuid> second,
                             std::optional<Uuid> category) {
    return storeConnection({{"ACC-1", "Main", CurrencyCode::eur(), "4821", first},
                            {"ACC-2", std::nullopt, CurrencyCode::eur(), std::nullopt, second},
                            {"ACC-3", "Dollars", CurrencyCode("USD"), std::nullopt, std::nullopt}},
                           category);
  }
  // Reads the store again, as the connection a test holds dates from before the save. The order is
  // that of the bank accounts, with nothing for an unlinked one.
  std::vector<std::optional<Uuid>> storedLinks(const Uuid& id) {
    std::vector<std::optional<Uuid>> links;
    const auto connection = banks().connection(id);
    for (const auto& link : connection->accounts) links.push_back(link.accountID);
    return links;
  }
  static std::vector<std::string> names(const std::vector<Account>& accounts) {
    std::vector<std::string> shown;
    for (const Account& account : accounts) shown.push_back(account.name);
    return shown;
  }

  Account everyday = makeAccount("Everyday");
  Account savings = makeAccount("Savings");
  Account dollars = makeAccount("Dollars", "USD");
  Account archived = makeAccount("Old", "EUR");
  Category shopping = makeCategory("Shopping");
  Category salary = makeCategory("Salary", CategoryKind::income);
  int done = 0;
};

TEST_F(BankLinkFormTest, StartsFromTheStoredLinksAndOffersOnlyUnarchivedAccountsInTheCurrency) {
  const BankConnection connection = twoAccounts(std::nullopt, std::nullopt, std::nullopt);
  BankLinkForm* form = open(connection, false);
  EXPECT_TRUE(form->links().empty());
  EXPECT_FALSE(form->category());
  ASSERT_EQ(form->pickers().size(), 3u);
  EXPECT_EQ(form->pickers()[0]->currentText(), "Do not read");
  EXPECT_EQ(form->pickers()[0]->row()->titleLabel()->text(),
            QStringLiteral("Main \u00B7\u00B74821 (EUR)"));
  EXPECT_EQ(names(form->offeredAccounts(connection.accounts[0])),
            (std::vector<std::string>{"Everyday", "Savings"}));
  EXPECT_EQ(names(form->offeredAccounts(connection.accounts[2])),
            std::vector<std::string>{"Dollars"});
  EXPECT_EQ(form->form()->sections().front()->header()->text(), "Your accounts at Banco X");
  EXPECT_EQ(form->categoryMenu()->options().size(), 1u);  // expense categories only
  EXPECT_EQ(form->saveButton()->text(), "Save");

  // Save needs a link as well as a category: the category alone leaves it off, and taking the only
  // link away turns it off again.
  EXPECT_FALSE(form->saveButton()->isEnabled());
  form->setCategory(shopping.id);
  EXPECT_FALSE(form->saveButton()->isEnabled());
  form->setLink("ACC-1", everyday.id);
  EXPECT_TRUE(form->saveButton()->isEnabled());
  EXPECT_EQ(form->pickers()[0]->currentText(), "Everyday");
  form->setLink("ACC-1", std::nullopt);
  EXPECT_FALSE(form->saveButton()->isEnabled());

  const BankConnection linked = twoAccounts(savings.id, std::nullopt, shopping.id);
  BankLinkForm* again = open(linked, false);
  EXPECT_EQ(again->links(), (std::map<std::string, Uuid>{{"ACC-1", savings.id}}));
  EXPECT_EQ(again->category(), shopping.id);
  EXPECT_TRUE(again->saveButton()->isEnabled());
}

TEST_F(BankLinkFormTest, TwoBankAccountsExchangeTheirAccountsInOneSave) {
  const BankConnection connection = twoAccounts(everyday.id, savings.id, shopping.id);
  BankLinkForm* form = open(connection, false);
  // For a moment both bank accounts point to savings. The form accepts that, because the rule of
  // one bank account per account is checked on saving, against the final set; checking link by
  // link would refuse this exchange.
  form->setLink("ACC-1", savings.id);
  form->setLink("ACC-2", everyday.id);
  form->saveButton()->click();
  // The click returns before the write ends, and the disabled button keeps a second click from
  // starting another save meanwhile.
  EXPECT_TRUE(form->isSaving());
  EXPECT_FALSE(form->saveButton()->isEnabled());
  ASSERT_TRUE(spinUntil([&] { return done == 1; }));
  EXPECT_EQ(storedLinks(connection.id),
            (std::vector<std::optional<Uuid>>{savings.id, everyday.id, std::nullopt}));
  EXPECT_FALSE(s.store.writeFailure());
  EXPECT_FALSE(form->isReading());
}

TEST_F(BankLinkFormTest, ARefusedChoiceLeavesEveryStoredLinkAndTheCategoryAsTheyWere) {
  const Category groceries = makeCategory("Groceries");
  seed({}, {groceries});
  const BankConnection connection = twoAccounts(everyday.id, savings.id, shopping.id);
  BankLinkForm* form = open(connection, false);
  // ACC-1 still has everyday, so this choice is a duplicate, while the new category clashes with
  // nothing. That the old category also survives shows the save to be all or nothing.
  form->setLink("ACC-2", everyday.id);
  form->setCategory(groceries.id);
  testing::waitFor(form->save());
  EXPECT_EQ(s.store.writeFailure(),
            "That account already reads another bank account. Choose a different one.");
  EXPECT_EQ(storedLinks(connection.id),
            (std::vector<std::optional<Uuid>>{everyday.id, savings.id, std::nullopt}));
  EXPECT_EQ(banks().connection(connection.id)->spendingCategoryID, shopping.id);
  EXPECT_EQ(done, 0);
  // The refused choice stays in the form with Save enabled, so the user can correct it and try
  // again.
  EXPECT_TRUE(form->saveButton()->isEnabled());
  EXPECT_EQ(form->links().at("ACC-2"), everyday.id);

  // Another connection's account is refused the same way.
  const BankConnection other = storeConnection(
      {{"OTHER-1", "Card", CurrencyCode::eur(), std::nullopt, std::nullopt}}, shopping.id);
  BankLinkForm* second = open(other, false);
  // Savings is still held by ACC-2 of the first connection, since the refused save left it there;
  // the rule thus reaches across connections.
  second->setLink("OTHER-1", savings.id);
  testing::waitFor(second->save());
  EXPECT_EQ(storedLinks(other.id), std::vector<std::optional<Uuid>>{std::nullopt});
  EXPECT_EQ(done, 0);
}

TEST_F(BankLinkFormTest, AFirstSaveTurnsIntoTheReadScreen) {
  // The answers are set before the save because the read follows it without another click. Just
  // ACC-1 gets linked, so just ACC-1 is given them.
  answer("GET /accounts/ACC-1/balances", {200, R"({"balances": []})"});
  answer("GET /accounts/ACC-1/transactions", {200, R"({"transactions": []})"});
  const BankConnection connection = twoAccounts(std::nullopt, std::nullopt, std::nullopt);
  BankLinkForm* form = open(connection, true);
  EXPECT_EQ(form->saveButton()->text(), "Read my bank");
  form->setLink("ACC-1", everyday.id);
  form->setCategory(shopping.id);
  testing::waitFor(form->save());
  ASSERT_TRUE(form->isReading());
  // The callback has not run: the read view takes over inside the form, so the screen is not
  // finished yet.
  EXPECT_EQ(done, 0);
  EXPECT_EQ(storedLinks(connection.id),
            (std::vector<std::optional<Uuid>>{everyday.id, std::nullopt, std::nullopt}));
  EXPECT_EQ(banks().connection(connection.id)->spendingCategoryID, shopping.id);
  ASSERT_TRUE(
      spinUntil([&] { return form->readView()->state() == BankReadView::State::reviewing; }));
  EXPECT_EQ(form->readView()->nothingNewText()->text(), "Nothing new since the last read.");
}

}  // namespace
}  // namespace bank_link_form_test
}  // namespace coffer
