/*
 * Checks the accounts page over a test store: grid or list, chips, the account menu,
 * reconciliation dates and the net worth card. A test saves accounts straight into the repository,
 * then open() or reload() makes the store read them and waits for the page's own load. Until that
 * has run the page shows older data. Clicks on the page end either in navigator state, which is
 * there at once, or in a store write, which has to be waited for. One wrapping repository makes a
 * single read fail.
 */
#include "app/places/accounts_view.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFrame>
#include <QMenu>
#include <algorithm>

#include "app/accounts/account_card.h"
#include "app/kit/glass.h"
#include "app/kit/hero_balance.h"
#include "app/kit/kit_label.h"
#include "app/kit/separator_rule.h"
#include "app/navigation/navigator.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/tests/support/interface_scope.h"
#include "db/access/coffer_db_error.h"

namespace coffer {
namespace accounts_view_test {
namespace {

using testing::LogRecorder;
using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;

class AccountsViewTest : public ::testing::Test {
 protected:
  // Writes past the store, so neither the store nor an open page knows of the account until the
  // next reload. Each account opens with 10'000 minor units and has no transactions.
  Account add(const std::string& name, AccountType type = AccountType::checking,
              bool archived = false, const char* currency = "EUR") {
    Account account{.id = Uuid::random(),
                    .name = name,
                    .type = type,
                    .currency = CurrencyCode(currency),
                    .openingBalance = Money(10'000, CurrencyCode(currency)),
                    .openingDate = CalendarDate{2025, 1, 1},
                    .isArchived = archived};
    space.environment.accounts->save(account);
    return account;
  }
  // The store has to be loaded before the page is built, and the page's own load has to end before
  // anything is checked. The page is not shown, so the tests ask isHidden() or isVisibleTo();
  // isVisible() would be false throughout.
  std::unique_ptr<AccountsView> open() {
    waitFor(space.store.reload());
    auto page = std::make_unique<AccountsView>(space.store, navigator);
    page->resize(1200, 900);
    waitFor(page->loading());
    return page;
  }
  // Returns nothing because ASSERT_TRUE needs a void function. loading() is asked again after the
  // wait, since a store reload may have started another load in the page.
  void reload(AccountsView& page) {
    waitFor(space.store.reload());
    ASSERT_TRUE(spinUntil([&] { return page.loading().isFinished(); }));
    waitFor(page.loading());
  }
  // Reads the repository directly with archived accounts included. An unknown id gives nullopt,
  // which equals neither true nor false, so a wait for "== false" cannot end because the account
  // is gone.
  std::optional<bool> archivedOf(const Uuid& id) {
    for (const Account& account : space.environment.accounts->accounts(true))
      if (account.id == id) return account.isArchived;
    return std::nullopt;
  }
  std::vector<std::string> chipLabels(const AccountsView& page) {
    std::vector<std::string> labels;
    for (const auto& chip : page.chips()) labels.push_back(chip.label());
    return labels;
  }

  // Declared first so that the language is in place before the store space and the navigator are
  // made, and is the last to go.
  const testing::InterfaceScope english{"en_GB", AppLanguage::english};
  StoreSpace space;
  Navigator navigator;
};

TEST_F(AccountsViewTest, AFreshLedgerShowsOnlyTheEmptyState) {
  auto page = open();
  EXPECT_FALSE(page->emptyState()->isHidden());
  EXPECT_TRUE(page->content()->isHidden());
  EXPECT_FALSE(page->reconcileButton()->isEnabled());
  EXPECT_TRUE(page->importButton()->isEnabled());
  page->newAccountButton()->click();
  EXPECT_NE(navigator.accountDraft(), nullptr);
  page->moveMoneyButton()->click();
  EXPECT_NE(navigator.editorDraft(), nullptr);
}

TEST_F(AccountsViewTest, EightAccountsAreAGridAndNineAList) {
  for (int i = 0; i < 8; ++i) add("Account " + std::to_string(i));
  auto page = open();
  EXPECT_FALSE(page->isList());
  EXPECT_TRUE(page->listNote()->isHidden());
  ASSERT_EQ(page->accountWidgets().size(), 8u);
  EXPECT_NE(page->accountWidgets()[0]->findChild<AccountTile*>(), nullptr);
  add("Savings", AccountType::savings);
  reload(*page);
  EXPECT_TRUE(page->isList());
  EXPECT_FALSE(page->listNote()->isHidden());
  EXPECT_EQ(page->listNote()->text(), QStringLiteral("More than 8 accounts read as a list"));
  ASSERT_EQ(page->accountWidgets().size(), 9u);
  EXPECT_NE(page->accountWidgets()[0]->findChild<AccountCard*>(), nullptr);
  // The rows are parted by the kit's rule, as other lists are, not a frame line.
  // A list the rebuild replaced waits hidden for its deferred deletion.
  const auto rules = page->findChildren<kit::SeparatorRule*>();
  // Nine rows have eight gaps, which leaves no rule over for the top or the bottom of the list.
  EXPECT_EQ(
      std::count_if(rules.begin(), rules.end(),
                    [&](const kit::SeparatorRule* rule) { return rule->isVisibleTo(page.get()); }),
      8);
  for (const QFrame* frame : page->findChildren<QFrame*>())
    EXPECT_NE(frame->frameShape(), QFrame::HLine);
  // A chip with few accounts goes back to the grid.
  ASSERT_EQ(chipLabels(*page),
            (std::vector<std::string>{"All · 9", "Checking · 8", "Savings · 1"}));
  // Buttons follow the order of the labels, so this is "Savings · 1". The layout depends on the
  // accounts shown by the chip, not on all nine.
  page->chipButtons()[2]->click();
  EXPECT_FALSE(page->isList());
  EXPECT_EQ(page->accountWidgets().size(), 1u);
  // The reconcile menu lists every active account whichever chip is chosen.
  EXPECT_EQ(page->reconcileMenu()->actions().size(), 9);
}

TEST_F(AccountsViewTest, ArchivedAccountsHaveTheirOwnChipAndNoReconciliation) {
  const Account old = add("Old card", AccountType::creditCard, true);
  // An archived person account is left out of the archived chip, which counts 1 and not 2.
  add("Tom", AccountType::person, true);
  auto page = open();
  EXPECT_TRUE(page->emptyState()->isHidden());
  EXPECT_EQ(page->summaryLabel()->text(), QStringLiteral("0 accounts"));
  EXPECT_EQ(chipLabels(*page), (std::vector<std::string>{"All · 0", "Archived ones · 1"}));
  EXPECT_FALSE(page->reconcileButton()->isEnabled());
  page->setKind(AccountKindFilter::archived());
  ASSERT_EQ(page->shown().size(), 1u);
  EXPECT_EQ(page->shown()[0].account.id, old.id);
  EXPECT_EQ(page->accountWidgets()[0]->findChild<AccountTile*>()->badge(), nullptr);

  // Pressing the tile opens the ledger on that account over all dates.
  static_cast<QAbstractButton*>(page->accountWidgets()[0])->click();
  ASSERT_TRUE(navigator.pendingFilter().has_value());
  EXPECT_EQ(navigator.pendingFilter()->accountIDs, (std::set<Uuid>{old.id}));
  EXPECT_EQ(navigator.pendingFilter()->dates, DateWindow::allTime());

  // Unarchiving the last archived one: its chip goes, the kind stays.
  QMenu* menu = page->menuFor(page->shown()[0].account);
  // The menu is addressed by position: 1, 3 and 4 are used in these tests, so a new action in
  // between shifts them.
  ASSERT_EQ(menu->actions().size(), 5);
  EXPECT_EQ(menu->actions()[4]->text(), QStringLiteral("Unarchive"));
  menu->actions()[4]->trigger();
  ASSERT_TRUE(spinUntil([&] { return archivedOf(old.id) == false; }));
  reload(*page);
  EXPECT_EQ(chipLabels(*page), (std::vector<std::string>{"All · 1", "Credit card · 1"}));
  EXPECT_EQ(page->kind(), AccountKindFilter::archived());
  EXPECT_TRUE(page->accountWidgets().empty());
}

TEST_F(AccountsViewTest, ArchivingFromTheMenuKeepsALaterRename) {
  Account account = add("Everyday");
  auto page = open();
  QMenu* menu = page->menuFor(page->activeBalances()[0].account);
  // The account is renamed after the menu was built.
  Account renamed = account;
  renamed.name = "Daily";
  waitFor(space.store.saveAccount(renamed));
  // The menu was made from the account while it was called "Everyday". Archiving has to change the
  // archived flag alone; saving that older copy would bring the old name back.
  menu->actions()[4]->trigger();
  ASSERT_TRUE(spinUntil([&] { return archivedOf(account.id) == true; }));
  reload(*page);
  EXPECT_EQ(page->archived()[0].account.name, "Daily");
  // The other actions only set navigator state.
  page->menuFor(page->archived()[0].account)->actions()[3]->trigger();
  ASSERT_TRUE(navigator.reconciling().has_value());
  page->menuFor(page->archived()[0].account)->actions()[1]->trigger();
  EXPECT_NE(navigator.editorDraft(), nullptr);
}

TEST_F(AccountsViewTest, TheLatestReconciliationOfEachActiveAccountIsShown) {
  const Account checking = add("Everyday");
  add("Savings", AccountType::savings);
  // The stated balance of 10'000 equals the opening balance, and Savings gets no reconciliation,
  // so the map holds one entry.
  space.environment.reconciliations->reconcile(Reconciliation{Uuid::random(),
                                                              checking.id,
                                                              {2026, 3, 1},
                                                              Money(10'000, CurrencyCode::eur()),
                                                              std::nullopt},
                                               {}, std::nullopt);
  auto page = open();
  ASSERT_EQ(page->reconciled().size(), 1u);
  EXPECT_EQ(page->reconciled().at(checking.id), (CalendarDate{2026, 3, 1}));
  EXPECT_EQ(page->summaryLabel()->text(), QStringLiteral("2 accounts · reconciled to 1 March"));
  auto* tile = page->accountWidgets()[0]->findChild<AccountTile*>();
  ASSERT_NE(tile->badge(), nullptr);
  EXPECT_EQ(tile->badge()->text(), QStringLiteral("Reconciled lately"));
}

// The real accounts, except that the read of archived balances fails.
class NoArchivedBalances final : public AccountRepository {
 public:
  explicit NoArchivedBalances(std::shared_ptr<AccountRepository> real) : real_(std::move(real)) {}
  std::vector<Account> accounts(bool archived) override { return real_->accounts(archived); }
  // accounts(true) still works, so the store can list archived accounts as usual; just the read of
  // their balances throws.
  std::vector<AccountBalance> balances(bool archived) override {
    if (archived) throw CofferDBError(CofferDBErrorCases::StorageFailure{});
    return real_->balances(false);
  }
  std::optional<AccountBalanceHistory> balanceHistory(const Uuid& id) override {
    return real_->balanceHistory(id);
  }
  void save(const Account& account) override { real_->save(account); }
  void setArchived(const Uuid& id, bool archived) override { real_->setArchived(id, archived); }
  std::set<Uuid> accountIDsWithTransactions() override {
    return real_->accountIDsWithTransactions();
  }
  Money budgetableBalance(const CurrencyCode& c) override { return real_->budgetableBalance(c); }
  ConvertedTotal convertedBudgetableBalance(const CurrencyCode& base,
                                            const CalendarDate& asOf) override {
    return real_->convertedBudgetableBalance(base, asOf);
  }
  AccountDeletionImpact deletionImpact(const Uuid& id) override {
    return real_->deletionImpact(id);
  }
  void deleteAccount(const Uuid& id) override { real_->deleteAccount(id); }
  AccountMoveSummary moveTransactions(const Uuid& from, const Uuid& to) override {
    return real_->moveTransactions(from, to);
  }

 private:
  std::shared_ptr<AccountRepository> real_;
};

TEST_F(AccountsViewTest, AFailedArchivedReadIsLoggedAndLeavesTheRestOfThePage) {
  add("Everyday");
  add("Old", AccountType::checking, true);
  // A copy of the environment with one repository swapped; the wrapper still reads the two
  // accounts saved above.
  AppEnvironment failing = space.environment;
  failing.accounts = std::make_shared<NoArchivedBalances>(space.environment.accounts);
  space.store.setEnvironment(failing);
  // Recording starts before the page opens, because the message is logged during its load.
  LogRecorder log;
  auto page = open();
  EXPECT_TRUE(page->archived().empty());
  EXPECT_EQ(chipLabels(*page), (std::vector<std::string>{"All · 1", "Checking · 1"}));
  EXPECT_EQ(page->accountWidgets().size(), 1u);
  const auto lines = log.messages(CofferStore::kLogCategory);
  // Exactly one message: the failed read is neither silent nor logged twice.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "archived account load failed"), 1);
}

TEST_F(AccountsViewTest, TheNetWorthCardCountsTheMonthsBetweenItsPoints) {
  add("Everyday");
  auto page = open();
  NetWorthCard* card = page->netWorthCard();
  EXPECT_EQ(card->barFractions().size(), 12u);
  card->threeMonthsButton()->click();
  EXPECT_EQ(card->months(), 3);
  EXPECT_EQ(card->barFractions().size(), 3u);
  // Three monthly points enclose two steps, so the line says 2 months though the card covers 3.
  // The amount is zero because the account has no transactions.
  EXPECT_EQ(card->monthLabels().size(), 3);
  EXPECT_TRUE(card->changeLine().startsWith(QStringLiteral("€0.00 in 2 months")))
      << card->changeLine().toStdString();
}

}  // namespace
}  // namespace accounts_view_test
}  // namespace coffer
