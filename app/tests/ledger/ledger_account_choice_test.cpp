/*
 * Pins down how a choice of account is read from a transaction filter, written back into one, kept
 * in a defaults file and picked when the ledger opens. The first two tests are plain value checks
 * on TransactionFilter. The StoredChoice fixture adds a defaults file in a temporary folder, and
 * OpeningChoice adds accounts and rows on top of that. What was stored is mostly read back through
 * a second UserDefaults on the same file, so that the text checked does not come from the object
 * that wrote it.
 */
#include "app/ledger/ledger_account_choice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/tests/ledger/ledger_fixture.h"
#include "db/tests/support/cipher_test_support.h"
#include "platform/user_defaults.h"

namespace coffer {
namespace ledger_account_choice_test {
namespace {

using Choice = LedgerAccountChoice;

TEST(LedgerAccountChoiceTest, ReadsTheAccountClausesOfAFilterAndPassesOverTheRest) {
  const Uuid a = Uuid::random();
  const Uuid b = Uuid::random();
  // Fills just the two account clauses; an empty set stands for a clause that is not there, so
  // filterOf({}, {b}) excludes b and includes nothing by name.
  auto filterOf = [](std::set<Uuid> in, std::set<Uuid> out) {
    TransactionFilter filter;
    filter.accountIDs = std::move(in);
    filter.excludedAccountIDs = std::move(out);
    return filter;
  };
  // Dates, categories and statuses are set beside the one account, to show that they do not turn a
  // single account into several.
  TransactionFilter narrowed = filterOf({a}, {});
  narrowed.dates = DateWindow::thisMonth();
  narrowed.categoryIDs = {Uuid::random()};
  narrowed.statuses = {TransactionStatus::cleared};
  TransactionFilter otherClausesOnly;
  otherClausesOnly.payeeIDs = {Uuid::random()};
  const struct {
    const char* name;
    TransactionFilter filter;
    Choice expected;
  } cases[] = {
      {"no clause", TransactionFilter{}, Choice::all()},
      {"other clauses only", otherClausesOnly, Choice::all()},
      {"one account", filterOf({a}, {}), Choice::account(a)},
      {"one account among other clauses", narrowed, Choice::account(a)},
      {"two accounts", filterOf({a, b}, {}), Choice::several()},
      {"one exclusion", filterOf({}, {b}), Choice::several()},
      {"one in, one out", filterOf({a}, {b}), Choice::several()},
  };
  for (const auto& c : cases) EXPECT_EQ(Choice::of(c.filter), c.expected) << c.name;
}

TEST(LedgerAccountChoiceTest, AppliedReplacesOnlyTheAccountClauses) {
  const Uuid a = Uuid::random();
  const Uuid b = Uuid::random();
  TransactionFilter filter;
  filter.dates = DateWindow::lastDays(30);
  filter.categoryIDs = {Uuid::random()};
  filter.tagIDs = {Uuid::random()};
  filter.limit = 400;
  filter.accountIDs = {a};
  filter.excludedAccountIDs = {b};

  // The same filter with both account clauses emptied. Dates, category, tag and limit stay, so the
  // comparisons below also fail if a choice touches one of those.
  TransactionFilter rest = filter;
  rest.accountIDs.clear();
  rest.excludedAccountIDs.clear();
  EXPECT_EQ(Choice::all().applied(filter), rest);
  TransactionFilter onB = rest;
  // The filter excluded b before. Choosing b has to drop that exclusion as well, or the result
  // would include and exclude the same account.
  onB.accountIDs = {b};
  EXPECT_EQ(Choice::account(b).applied(filter), onB);
  // Several keeps both clauses, and reads back as several.
  EXPECT_EQ(Choice::several().applied(filter), filter);
  EXPECT_EQ(Choice::of(Choice::several().applied(filter)), Choice::several());
  // The starting filter itself reads as several, so a clause left behind by applied would show
  // here as a choice that does not come back.
  for (const Choice& choice : {Choice::all(), Choice::account(a)})
    EXPECT_EQ(Choice::of(choice.applied(filter)), choice);
}

class StoredChoice : public ::testing::Test {
 protected:
  // Opens the file anew on each call, so the text is what store left there and not a value held by
  // the fixture's own object.
  std::string fileText() const {
    return UserDefaults(defaults.file()).text(LedgerAccountChoice::kDefaultsKey);
  }
  void write(const std::string& text) { defaults.setText(LedgerAccountChoice::kDefaultsKey, text); }

  // Must stay declared before defaults: members are initialised in this order, and the path of
  // defaults is made from folder.
  testing::TempFolder folder;
  UserDefaults defaults{std::filesystem::path(folder.file("defaults.json"))};
};

TEST_F(StoredChoice, IsWrittenAsAllOrTheUpperCaseIdAndReadBack) {
  // Nothing stored is a result of its own, distinct from a stored "all".
  EXPECT_EQ(Choice::stored(defaults), std::nullopt);
  Choice::all().store(defaults);
  EXPECT_EQ(fileText(), "all");
  EXPECT_EQ(Choice::stored(UserDefaults(defaults.file())), Choice::all());

  const Uuid id = Uuid::random();
  Choice::account(id).store(defaults);
  EXPECT_EQ(fileText(), id.uuidString());
  EXPECT_EQ(Choice::stored(UserDefaults(defaults.file())), Choice::account(id));

  // Several has no stored form and leaves the last one in place.
  Choice::several().store(defaults);
  EXPECT_EQ(fileText(), id.uuidString());
}

TEST_F(StoredChoice, UnreadableTextCountsAsNothingStored) {
  const Uuid id = Uuid::random();
  std::string lower = id.uuidString();
  // The cast to unsigned char is needed because tolower is undefined for negative char values
  // other than EOF.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The word for all accounts is matched by exact case, while an id is read in either case: the
  // lower-case text gives the same account as the upper-case one that store writes.
  const struct {
    std::string text;
    std::optional<Choice> expected;
  } cases[] = {
      {"ALL", std::nullopt},  // read as a UUID, which it is not
      {"All", std::nullopt}, {"everything", std::nullopt},
      {"", std::nullopt},    {lower, Choice::account(id)},
  };
  for (const auto& c : cases) {
    // Each case overwrites the one before under the same key, so no text from an earlier case is
    // left to be read.
    write(c.text);
    EXPECT_EQ(Choice::stored(defaults), c.expected) << c.text;
  }
}

class OpeningChoice : public testing::LedgerScreenTest {
 protected:
  // The app model's accounts followed by its archived ones, as the screen
  // hands them over.
  std::vector<Account> listed() const {
    // A local list, active accounts first. The order matters, since a fallback takes the first
    // listed account that the recent row touches.
    std::vector<Account> all = s.store.accounts();
    all.insert(all.end(), s.store.archivedAccounts().begin(), s.store.archivedAccounts().end());
    return all;
  }
  std::string storedText() const {
    return UserDefaults(defaults.file()).text(LedgerAccountChoice::kDefaultsKey);
  }

  testing::TempFolder folder;
  UserDefaults defaults{std::filesystem::path(folder.file("defaults.json"))};
};

TEST_F(OpeningChoice, KeepsAKnownStoredChoiceAndFallsBackToTheRecentAccount) {
  const Account cash = account("Cash");
  const Account card = account("Card");
  // Made by hand so that the archived flag is set before the account is seeded.
  Account old = testing::makeAccount("Old");
  old.isArchived = true;
  s.space.write([&](Connection& db) { testing::seedAccount(db, old); });
  const Category food = category("Food");
  expense(card, food, 500);
  reload();
  ASSERT_EQ(s.store.archivedAccounts().size(), 1U);
  ASSERT_FALSE(s.store.allRows().empty());
  // The only row is the expense on Card, so the recent set holds that one id. The fallback checked
  // below rests on it.
  const std::set<Uuid> recent = s.store.allRows().front().accountIDs;
  ASSERT_EQ(recent, std::set<Uuid>{card.id});

  // An archived account is still a known one: kept, nothing written.
  Choice::account(old.id).store(defaults);
  EXPECT_EQ(Choice::initial(listed(), recent, defaults), Choice::account(old.id));
  EXPECT_EQ(storedText(), old.id.uuidString());

  // "all" wins over the recent account.
  Choice::all().store(defaults);
  EXPECT_EQ(Choice::initial(listed(), recent, defaults), Choice::all());

  // An account that is gone gives way to the recent one, which is stored.
  Choice::account(Uuid::random()).store(defaults);
  EXPECT_EQ(Choice::initial(listed(), recent, defaults), Choice::account(card.id));
  EXPECT_EQ(storedText(), card.id.uuidString());

  // Unreadable: the first listed account the recent row touches, in list order.
  defaults.setText(LedgerAccountChoice::kDefaultsKey, "ALL");
  // Cash and Card are both in the set, whose own order follows their random ids. The expected
  // account is therefore taken from the front of the list, and the archived one stands at its end.
  EXPECT_EQ(Choice::initial(listed(), std::set<Uuid>{card.id, cash.id}, defaults),
            Choice::account(listed().front().id));
}

TEST_F(OpeningChoice, WithNothingStoredAndNoRowsOpensOnAllAndWritesNothing) {
  account("Cash");
  reload();
  // No recent row is passed as nullopt. Opening on all accounts is then a mere default, so not
  // even the file is created.
  EXPECT_EQ(Choice::initial(listed(), std::nullopt, defaults), Choice::all());
  EXPECT_FALSE(std::filesystem::exists(defaults.file()));
  // Several chosen later does not change what the next opening finds.
  Choice::several().store(defaults);
  EXPECT_EQ(Choice::initial(listed(), std::nullopt, defaults), Choice::all());
}

TEST_F(OpeningChoice, AChoiceThatCannotBeStoredStillOpens) {
  const Account cash = account("Cash");
  reload();
  // The defaults' folder cannot be made: a plain file stands in its place.
  std::ofstream(folder.file("blocked")) << "x";
  // The parent of this path is a regular file, so no folder can be made there and a write must
  // fail.
  UserDefaults unwritable{std::filesystem::path(folder.file("blocked")) / "defaults.json"};
  // The fallback to Cash would normally be stored. Here that write fails, and initial must still
  // return the account instead of letting the error out.
  EXPECT_EQ(Choice::initial(listed(), std::set<Uuid>{cash.id}, unwritable),
            Choice::account(cash.id));
  EXPECT_FALSE(std::filesystem::exists(unwritable.file()));
  // Called directly, store does report the failure, so it is initial that absorbs it.
  EXPECT_THROW(Choice::all().store(unwritable), UserDefaultsError);
}

}  // namespace
}  // namespace ledger_account_choice_test
}  // namespace coffer
