/*
 * Pins down the navigator's rules: which writes send a signal, what each way of moving closes or
 * leaves open, what new and edited drafts start with, and how the one waiting request is carried
 * out. Most tests share a ledger based in dollars and a navigator that begins at the dashboard.
 * The database and the store's lists are filled separately, so a test can let them differ, for
 * instance with a payee that is in the ledger but not in the store. Tests of a missing ledger use
 * a second store that has no environment.
 */
#include "app/navigation/navigator.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/model/coffer_store.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace navigator_test {
namespace {

using testing::LogRecorder;
using testing::waitFor;

// A ledger whose base currency is the dollar, so the fallback to the euro
// shows when it is taken.
struct DollarSpace {
  // The environment is built on the database in space, and the store then receives it, so the
  // members must stay in the order space, environment, store.
  DollarSpace()
      : environment(space.database, CurrencyCode("USD"), true,
                    std::filesystem::path(space.folder.file("Attachments"))),
        store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    // Sets the environment directly, without a bootstrap. A test that needs accounts, payees or
    // rows in the store has to publish or load them itself.
    store.setEnvironment(environment);
  }
  testing::TestSpace space;
  AppEnvironment environment;
  CofferStore store;
};

// A store without an environment, for the paths where no ledger is open. The object is built
// directly in the caller's variable, so the return needs no move.
CofferStore closedStore() {
  return CofferStore(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
}

TransactionRowItem rowItem() {
  TransactionRowItem row;
  // A new id on each call makes two rows differ even with the same payee, so comparing a detail
  // with one of them shows that exactly that row was opened.
  row.id = Uuid::random();
  row.payee = "Bakery";
  return row;
}

class NavigatorTest : public ::testing::Test {
 protected:
  // The language is shared by the whole process and one test compares an English message, so it is
  // set before each test.
  void SetUp() override { publishLanguage(AppLanguage::english); }

  Account seed(const char* name, const char* currency = "USD",
               AccountType type = AccountType::checking) {
    Account account = testing::makeAccount(name, currency, type);
    // Writes to the database only. The store's account list stays as it was until a test calls
    // setAccounts.
    s.space.write([&](Connection& db) { testing::seedAccount(db, account); });
    return account;
  }

  DollarSpace s;
  Navigator navigator;
};

TEST_F(NavigatorTest, EqualWritesTellNobodyButDraftsSheetsIntakeQueueAndClearingDo) {
  QSignalSpy destination(&navigator, &Navigator::destinationChanged);
  QSignalSpy searching(&navigator, &Navigator::isSearchingChanged);
  QSignalSpy filter(&navigator, &Navigator::pendingFilterChanged);
  QSignalSpy selection(&navigator, &Navigator::selectionChanged);
  QSignalSpy help(&navigator, &Navigator::helpTopicChanged);
  // These five are the values the navigator starts with, so each call writes what is already there
  // and must stay silent.
  navigator.setDestination(Destination::dashboard);
  navigator.setSearching(false);
  navigator.setPendingFilter(std::nullopt);
  navigator.setSelection({});
  navigator.setHelpTopic(std::nullopt);
  // Counts cannot be negative, so a sum of 0 proves that each of the five is 0.
  EXPECT_EQ(
      destination.count() + searching.count() + filter.count() + selection.count() + help.count(),
      0);
  // The first call changes "no filter" into an empty filter, which is a different value. The
  // second writes an equal one, so a single signal results.
  navigator.setPendingFilter(TransactionFilter{});
  navigator.setPendingFilter(TransactionFilter{});
  EXPECT_EQ(filter.count(), 1);
  // The selection is already empty here, yet clearing it is announced, unlike setSelection({})
  // above.
  navigator.clearSelection();
  EXPECT_EQ(selection.count(), 1);

  QSignalSpy editor(&navigator, &Navigator::editorDraftChanged);
  QSignalSpy account(&navigator, &Navigator::accountDraftChanged);
  QSignalSpy sheet(&navigator, &Navigator::categorySheetChanged);
  QSignalSpy intake(&navigator, &Navigator::receiptIntakeChanged);
  QSignalSpy next(&navigator, &Navigator::nextChanged);
  // All four are empty already and still send a signal, so a view hears about a new request even
  // when its value equals the old one.
  navigator.setEditorDraft(nullptr);
  navigator.setAccountDraft(nullptr);
  navigator.setCategorySheet(std::nullopt);
  navigator.setReceiptIntake(std::nullopt);
  navigator.queueNext(Navigator::ManualRequest{});
  // The second request replaces an equal one and counts again, hence 2.
  navigator.queueNext(Navigator::ManualRequest{});
  EXPECT_EQ(editor.count(), 1);
  EXPECT_EQ(account.count(), 1);
  EXPECT_EQ(sheet.count(), 1);
  EXPECT_EQ(intake.count(), 1);
  EXPECT_EQ(next.count(), 2);
}

TEST_F(NavigatorTest, GoingToTheCurrentPlaceOnlyClosesSearchAndAnotherClosesTheDetailToo) {
  navigator.setTransactionDetail(rowItem());
  navigator.setSearching(true);
  navigator.setCategorySheet(CategorySheet::of(CategorySheet::Kind::tags));
  navigator.setPendingReportPreset(DateRangePreset::lastMonth);
  QSignalSpy destination(&navigator, &Navigator::destinationChanged);
  // The navigator is already at the dashboard: the search closes, the detail stays and no change
  // of place is announced.
  navigator.go(Destination::dashboard);
  EXPECT_FALSE(navigator.isSearching());
  EXPECT_TRUE(navigator.transactionDetail());
  EXPECT_EQ(destination.count(), 0);

  navigator.setSearching(true);
  // A real change of place closes the detail as well and sends one signal.
  navigator.go(Destination::budget);
  EXPECT_EQ(navigator.destination(), Destination::budget);
  EXPECT_FALSE(navigator.isSearching());
  EXPECT_FALSE(navigator.transactionDetail());
  EXPECT_EQ(destination.count(), 1);
  // Sheets and hand-overs stay as they are.
  EXPECT_TRUE(navigator.categorySheet());
  EXPECT_EQ(navigator.pendingReportPreset(), DateRangePreset::lastMonth);
}

TEST_F(NavigatorTest, ShowingClosesTheListSheetAndSettingsAsksForItsWindowInstead) {
  navigator.setDestination(Destination::reports);
  navigator.setTransactionDetail(rowItem());
  navigator.setSearching(true);
  navigator.setCategorySheet(CategorySheet::of(CategorySheet::Kind::rules));
  // Settings has its own window, so the main window stays at the reports with its search and
  // detail. Only the list sheet closes.
  navigator.show(Destination::settings);
  EXPECT_FALSE(navigator.categorySheet());
  EXPECT_TRUE(navigator.wantsSettingsWindow());
  EXPECT_EQ(navigator.destination(), Destination::reports);
  EXPECT_TRUE(navigator.isSearching());
  EXPECT_TRUE(navigator.transactionDetail());

  navigator.setCategorySheet(CategorySheet::of(CategorySheet::Kind::rules));
  // With the current place show closes the sheet and the search but keeps the detail, the same
  // rule as for go.
  navigator.show(Destination::reports);
  EXPECT_FALSE(navigator.categorySheet());
  EXPECT_FALSE(navigator.isSearching());
  EXPECT_TRUE(navigator.transactionDetail());

  // Moving to another place is what takes the detail away.
  navigator.show(Destination::taxes);
  EXPECT_EQ(navigator.destination(), Destination::taxes);
  EXPECT_FALSE(navigator.transactionDetail());
}

TEST_F(NavigatorTest, HandOversSetTheirValueAndThePlace) {
  navigator.setSearching(true);
  navigator.setTransactionDetail(rowItem());
  const TransactionFilter filter = TransactionFilter::ofMonth({2026, 2});
  // A hand-over sets its value and the place directly. Unlike go, it leaves the search and the
  // detail open, even though the place changes.
  navigator.showTransactions(filter);
  EXPECT_EQ(navigator.pendingFilter(), filter);
  EXPECT_EQ(navigator.destination(), Destination::transactions);
  EXPECT_TRUE(navigator.isSearching());
  EXPECT_TRUE(navigator.transactionDetail());

  navigator.showLastWeek();
  EXPECT_EQ(navigator.pendingReportPreset(), DateRangePreset::lastWeek);
  EXPECT_EQ(navigator.destination(), Destination::reports);
  EXPECT_TRUE(navigator.isSearching());

  const TransactionRowItem found = rowItem();
  navigator.setSearchText("bak");
  // Opening a search result ends the search and empties its text, then shows the row that was
  // found as the detail.
  navigator.openFound(found);
  EXPECT_FALSE(navigator.isSearching());
  EXPECT_EQ(navigator.searchText(), "");
  EXPECT_EQ(navigator.destination(), Destination::transactions);
  EXPECT_EQ(navigator.transactionDetail(), found);

  navigator.setSearching(true);
  navigator.setSearchText("12 bakery");
  navigator.setCategorySheet(CategorySheet::of(CategorySheet::Kind::tags));
  const SearchChoice choice{.amount = true, .words = false, .window = true};
  // The text leaves the search field and becomes the pending query, with the choice beside it. The
  // filter is replaced by an empty one, so the February filter from above does not narrow the
  // matches.
  navigator.showMatches("12 bakery", choice);
  EXPECT_FALSE(navigator.isSearching());
  EXPECT_EQ(navigator.searchText(), "");
  EXPECT_EQ(navigator.pendingFilter(), TransactionFilter{});
  EXPECT_EQ(navigator.pendingQuery(), "12 bakery");
  EXPECT_EQ(navigator.pendingQueryChoice(), choice);
  EXPECT_FALSE(navigator.categorySheet());
  EXPECT_EQ(navigator.destination(), Destination::transactions);
}

TEST_F(NavigatorTest, NewDraftsAndIntakesTakeTodayTheBaseCurrencyAndTheFirstAccount) {
  const Account first = seed("Everyday");
  const Account second = seed("Savings");
  // The order of this list decides the default account: Everyday stands first, so new drafts take
  // it. The seeds alone would not be seen by the draft.
  s.store.accountsArea().setAccounts({first, second});
  navigator.newTransaction(s.store, TransactionDraft::Shape::transfer);
  ASSERT_TRUE(navigator.editorDraft());
  EXPECT_EQ(navigator.editorDraft()->shape(), TransactionDraft::Shape::transfer);
  EXPECT_EQ(navigator.editorDraft()->date(), (CalendarDate{2026, 3, 15}));
  EXPECT_EQ(navigator.editorDraft()->currency(), CurrencyCode("USD"));
  EXPECT_EQ(navigator.editorDraft()->accountID(), first.id);

  navigator.scanReceipt(s.store);
  ASSERT_TRUE(navigator.receiptIntake());
  // Kept to compare with the next scan. A second intake has the same currency, so the new id is
  // what tells it from the first.
  const Uuid firstIntake = navigator.receiptIntake()->id;
  EXPECT_EQ(navigator.receiptIntake()->currency, CurrencyCode("USD"));
  navigator.scanReceipt(s.store);
  EXPECT_NE(navigator.receiptIntake()->id, firstIntake);

  // Without a ledger: the euro and no account.
  CofferStore closed = closedStore();
  Navigator other;
  other.newTransaction(closed, TransactionDraft::Shape::expense);
  other.scanReceipt(closed);
  ASSERT_TRUE(other.editorDraft());
  EXPECT_EQ(other.editorDraft()->shape(), TransactionDraft::Shape::expense);
  // The base currency of the other store is the dollar, so a euro here can only be the fallback
  // for a missing ledger.
  EXPECT_EQ(other.editorDraft()->currency(), CurrencyCode::eur());
  EXPECT_FALSE(other.editorDraft()->accountID());
  EXPECT_EQ(other.receiptIntake()->currency, CurrencyCode::eur());
}

TEST_F(NavigatorTest, EditingAnAccountKnowsWhetherItHasTransactions) {
  const Account used = seed("Everyday");
  const Account unused = seed("Savings");
  const Category food = testing::makeCategory("Food");
  s.space.write([&](Connection& db) {
    testing::seedCategory(db, food);
    testing::seedTransaction(db,
                             testing::makeCategorised(used.id, food.id, -500, {2026, 3, 1}, "USD"));
  });
  // The history is read from the ledger before the draft is made, so the result is waited for. One
  // transaction on Everyday is enough to count, and Savings has none.
  waitFor(navigator.editAccount(used, s.store));
  ASSERT_TRUE(navigator.accountDraft());
  EXPECT_EQ(navigator.accountDraft()->saved(), used);
  EXPECT_TRUE(navigator.accountDraft()->hasHistory());
  waitFor(navigator.editAccount(unused, s.store));
  EXPECT_FALSE(navigator.accountDraft()->hasHistory());

  // A failed read, and no ledger, count as having history.
  s.space.checksKeptTotals = false;
  // Moving the table away makes the query for entries fail while the ledger itself stays open.
  s.space.write([](Connection& db) { db.exec("ALTER TABLE entry RENAME TO entryAway"); });
  LogRecorder log;
  waitFor(navigator.editAccount(unused, s.store));
  // Savings had no history a moment ago, so true comes from the failed read. What could not be
  // checked is treated as in use.
  EXPECT_TRUE(navigator.accountDraft()->hasHistory());
  EXPECT_EQ(log.messages(CofferStore::kLogCategory),
            std::vector<std::string>{"account history read failed"});
  // The failure is logged but not shown to the user, since the editor can still open with the
  // cautious answer.
  EXPECT_FALSE(s.store.writeFailure());
  CofferStore closed = closedStore();
  waitFor(navigator.editAccount(unused, closed));
  EXPECT_TRUE(navigator.accountDraft()->hasHistory());
}

TEST_F(NavigatorTest, EditingAPersonOpensSharedExpensesAndNoEditor) {
  // A person is an account type of its own. It leads to the shared expenses, and no account draft
  // is made.
  const Account person = seed("Ana", "USD", AccountType::person);
  waitFor(navigator.editAccount(person, s.store));
  EXPECT_EQ(navigator.destination(), Destination::shared);
  EXPECT_FALSE(navigator.accountDraft());
}

TEST_F(NavigatorTest, EditingATransactionMakesItsDraftWithPayeeTagsAndCurrency) {
  const Account euros = seed("Travel money", "EUR");
  const Category food = testing::makeCategory("Food");
  const Payee bakery{Uuid::random(), "Bakery", std::nullopt};
  const Payee gone{Uuid::random(), "Gone", std::nullopt};
  // Bought in euros within a dollar ledger, so a draft in euros must have taken the currency from
  // the transaction and not from the base.
  LedgerTransaction bought = testing::makeCategorised(euros.id, food.id, -250, {2026, 3, 2}, "EUR");
  bought.payeeID = bakery.id;
  LedgerTransaction elsewhere =
      testing::makeCategorised(euros.id, food.id, -100, {2026, 3, 3}, "EUR");
  elsewhere.payeeID = gone.id;
  s.space.write([&](Connection& db) {
    testing::seedCategory(db, food);
    testing::seedPayee(db, bakery);
    testing::seedPayee(db, gone);
    testing::seedTransaction(db, bought);
    testing::seedTransaction(db, elsewhere);
  });
  // Only one of the two seeded payees is published, which leaves the second transaction with a
  // payee id that the store cannot name.
  s.store.categoriesArea().setPayees({bakery});
  s.environment.tags->setTags({"trip", "bills"}, bought.id);
  // The tags were written to the ledger, and the store's tagNames reads them from the loaded rows,
  // so the rows have to be loaded first.
  waitFor(s.store.loadRows(s.environment));

  // editTransaction is static: it returns the draft to the caller and opens no editor by itself.
  const auto draft = waitFor(Navigator::editTransaction(bought.id, s.store));
  ASSERT_TRUE(draft);
  EXPECT_TRUE(draft->isEditing());
  EXPECT_EQ(draft->payeeText(), "Bakery");
  EXPECT_EQ(draft->currency(), CurrencyCode::eur());
  EXPECT_EQ(draft->tagsText(), s.store.tagNames(bought.id));
  // Guards the comparison above, which would also hold if both texts were empty.
  EXPECT_FALSE(draft->tagsText().empty());

  // A payee the store no longer holds gives a draft without a payee name.
  const auto other = waitFor(Navigator::editTransaction(elsewhere.id, s.store));
  ASSERT_TRUE(other);
  EXPECT_EQ(other->payeeText(), "");
  EXPECT_EQ(other->tagsText(), "");

  // Missing, or no ledger: none, and nothing reported.
  EXPECT_FALSE(waitFor(Navigator::editTransaction(Uuid::random(), s.store)));
  CofferStore closed = closedStore();
  EXPECT_FALSE(waitFor(Navigator::editTransaction(bought.id, closed)));
  EXPECT_FALSE(s.store.writeFailure());
}

// The currency normally comes from the entries. With none to ask, the draft falls back to the base
// currency, here the dollar.
TEST_F(NavigatorTest, ATransactionWithoutEntriesIsEditedInTheBaseCurrency) {
  LedgerTransaction empty;
  empty.id = Uuid::random();
  empty.date = {2026, 3, 4};
  s.space.write([&](Connection& db) { testing::seedTransaction(db, empty); });
  const auto draft = waitFor(Navigator::editTransaction(empty.id, s.store));
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->currency(), CurrencyCode("USD"));
}

TEST_F(NavigatorTest, AFailedTransactionReadIsLoggedAndReportedNotDropped) {
  const Account account = seed("Everyday");
  const Category food = testing::makeCategory("Food");
  const LedgerTransaction spent =
      testing::makeCategorised(account.id, food.id, -500, {2026, 3, 1}, "USD");
  s.space.write([&](Connection& db) {
    testing::seedCategory(db, food);
    testing::seedTransaction(db, spent);
  });
  s.space.checksKeptTotals = false;
  s.space.write([](Connection& db) { db.exec("ALTER TABLE entry RENAME TO entryAway"); });
  LogRecorder log;
  // The result is empty just as for a missing transaction, so the difference must show elsewhere:
  // a failed read is both logged and reported to the user.
  EXPECT_FALSE(waitFor(Navigator::editTransaction(spent.id, s.store)));
  EXPECT_EQ(log.messages(CofferStore::kLogCategory),
            std::vector<std::string>{"transaction read failed"});
  EXPECT_EQ(s.store.writeFailure(),
            "Tallyfern could not work with the data in this ledger. Nothing was changed.");
}

TEST_F(NavigatorTest, MoneyInDraftsGoIntoTheAccountFromTheFirstOtherOne) {
  const Account into = seed("Savings");
  const Account from = seed("Everyday");
  // Both accounts are in the database, but the store lists only the receiving one. There is no
  // other account to take the money from, so the source stays empty.
  s.store.accountsArea().setAccounts({into});
  const auto alone = Navigator::moneyInDraft(MoneyIn::transfer, into, s.store);
  EXPECT_EQ(alone->shape(), TransactionDraft::Shape::transfer);
  EXPECT_FALSE(alone->accountID());
  EXPECT_EQ(alone->destinationAccountID(), into.id);

  // The receiving account is first in the list and must be passed over, so the source is Everyday.
  s.store.accountsArea().setAccounts({into, from});
  const auto transfer = Navigator::moneyInDraft(MoneyIn::transfer, into, s.store);
  EXPECT_EQ(transfer->accountID(), from.id);
  EXPECT_EQ(transfer->destinationAccountID(), into.id);
  EXPECT_EQ(transfer->date(), (CalendarDate{2026, 3, 15}));

  const Account euros = seed("Abroad", "EUR");
  // The euro account is not in the store's list. The draft uses the account it was given and takes
  // its currency, not the dollar of the ledger.
  const auto income = Navigator::moneyInDraft(MoneyIn::income, euros, s.store);
  EXPECT_EQ(income->shape(), TransactionDraft::Shape::income);
  EXPECT_EQ(income->accountID(), euros.id);
  EXPECT_EQ(income->currency(), CurrencyCode::eur());
}

TEST_F(NavigatorTest, OneQueuedRequestWaitsAndIsTakenBeforeItIsCarriedOut) {
  // With an empty queue presentNext does nothing.
  navigator.presentNext(s.store);
  EXPECT_FALSE(navigator.isPresentingSheet());
  EXPECT_FALSE(navigator.wantsSettingsWindow());

  navigator.queueNext(Navigator::PlaceRequest{Destination::budget});
  // There is room for one request, so this one replaces the place request. The place is still the
  // dashboard after presenting, which shows that the budget request was dropped.
  navigator.queueNext(Navigator::SheetRequest{CategorySheet::of(CategorySheet::Kind::payees)});
  navigator.presentNext(s.store);
  EXPECT_FALSE(navigator.hasQueuedRequest());
  EXPECT_EQ(navigator.categorySheet(), CategorySheet::of(CategorySheet::Kind::payees));
  EXPECT_EQ(navigator.destination(), Destination::dashboard);

  auto draft = Navigator::moneyInDraft(MoneyIn::income, seed("Everyday"), s.store);
  navigator.queueNext(Navigator::EditorRequest{draft});
  navigator.presentNext(s.store);
  // Compares pointers: the editor receives the very draft that was queued, with whatever had been
  // filled in.
  EXPECT_EQ(navigator.editorDraft(), draft);

  // A place request goes through show: the list sheet closes.
  navigator.queueNext(Navigator::PlaceRequest{Destination::budget});
  navigator.presentNext(s.store);
  EXPECT_EQ(navigator.destination(), Destination::budget);
  EXPECT_FALSE(navigator.categorySheet());

  navigator.setEditorDraft(nullptr);
  navigator.queueNext(Navigator::ManualRequest{});
  navigator.presentNext(s.store);
  ASSERT_TRUE(navigator.editorDraft());
  // A manual request carries no draft, so a new one is made when it is presented, with the shape
  // of an expense.
  EXPECT_NE(navigator.editorDraft(), draft);
  EXPECT_EQ(navigator.editorDraft()->shape(), TransactionDraft::Shape::expense);

  navigator.queueNext(Navigator::SettingsRequest{});
  navigator.presentNext(s.store);
  EXPECT_TRUE(navigator.wantsSettingsWindow());
  EXPECT_EQ(navigator.destination(), Destination::budget);
  // The settings request was taken out when it was carried out, so a second call finds nothing
  // left to present.
  navigator.presentNext(s.store);
  EXPECT_FALSE(navigator.hasQueuedRequest());
}

TEST_F(NavigatorTest, OnlyTheSheetsThatDisableTheMenuCommandsCountAsPresenting) {
  // One way to open something and whether it counts as a presented sheet. Help, the analysis, a
  // queued request, the settings window and the detail are the ones that do not.
  struct Case {
    const char* name;
    std::function<void(Navigator&)> set;
    bool presents;
  };
  // The account is not seeded, as the sheets that receive it are only set here and read nothing
  // from the ledger.
  const Account account = testing::makeAccount("Everyday");
  const Case cases[] = {
      {"editor", [&](Navigator& n) { n.newTransaction(s.store, TransactionDraft::Shape::expense); },
       true},
      {"intake", [&](Navigator& n) { n.scanReceipt(s.store); }, true},
      {"account",
       [&](Navigator& n) { n.setAccountDraft(std::make_shared<AccountDraft>(account, false)); },
       true},
      {"list sheet",
       [](Navigator& n) { n.setCategorySheet(CategorySheet::of(CategorySheet::Kind::tags)); },
       true},
      {"reconcile", [&](Navigator& n) { n.setReconciling(account); }, true},
      {"importer", [](Navigator& n) { n.setShowingImporter(true); }, true},
      {"app importer", [](Navigator& n) { n.setShowingAppImporter(true); }, true},
      {"exporter", [](Navigator& n) { n.setShowingExporter(true); }, true},
      {"assistant", [](Navigator& n) { n.setShowingAssistant(true); }, true},
      {"help", [](Navigator& n) { n.setHelpTopic(HelpTopicRequest{"budget"}); }, false},
      {"analysis", [](Navigator& n) { n.setShowingAnalysis(true); }, false},
      {"queued", [](Navigator& n) { n.queueNext(Navigator::ManualRequest{}); }, false},
      {"settings window", [](Navigator& n) { n.setWantsSettingsWindow(true); }, false},
      {"detail", [](Navigator& n) { n.setTransactionDetail(rowItem()); }, false},
  };
  for (const Case& c : cases) {
    // A new navigator for each case, since a sheet left open by the one before would make the
    // later cases true as well.
    Navigator fresh;
    c.set(fresh);
    EXPECT_EQ(fresh.isPresentingSheet(), c.presents) << c.name;
  }
}

TEST(CategorySheetTest, AProductSheetIsIdentifiedByItsProductAndTheOthersByTheirCase) {
  // A fixed id makes the whole text of the sheet's id comparable. parse returns an optional,
  // dereferenced here because the text is a valid UUID.
  const Uuid one = *Uuid::parse("5D3C9F0E-1B2A-4C5D-8E7F-A0B1C2D3E4F5");
  EXPECT_EQ(CategorySheet::product(one).id(), "product-5D3C9F0E-1B2A-4C5D-8E7F-A0B1C2D3E4F5");
  EXPECT_NE(CategorySheet::product(one).id(), CategorySheet::product(Uuid::random()).id());
  using K = CategorySheet::Kind;
  // The ids are written out as literals, so renaming one in the code makes this test fail instead
  // of passing unnoticed.
  const std::pair<K, const char*> fixed[] = {
      {K::categories, "categories"}, {K::payees, "payees"},
      {K::products, "products"},     {K::tags, "tags"},
      {K::rules, "rules"},           {K::commitments, "commitments"},
      {K::rates, "rates"},           {K::settings, "settings"}};
  for (const auto& [kind, id] : fixed) EXPECT_EQ(CategorySheet::of(kind).id(), id);
}

}  // namespace
}  // namespace navigator_test
}  // namespace coffer
