/*
 * Runs the store's operations on categories, accounts, reconciliations, tags and exchange rates
 * against a seeded database, and checks both their answers and what the repositories then hold.
 * One fixture seeds an account and a category; two more derive from it and add helpers for tags
 * with rules and for rates. The download tests start an HTTP server on the local machine and point
 * the store's rate provider at it, so the real client and parser run without an outside service.
 * The published language is shared by the whole process, so it is set before each test and put
 * back after it.
 */
#include <gtest/gtest.h>

#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/repositories/sql_reconciliation_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "services/tests/support/loopback_http_server.h"

namespace coffer {
namespace coffer_store_reference_data_test {
namespace {

using testing::LogRecorder;
using testing::LoopbackHttpServer;
using testing::StoreSpace;
using testing::waitFor;
using Answer = LoopbackHttpServer::Answer;

class ReferenceDataOperations : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, checking);
      testing::seedCategory(db, food);
    });
  }
  // A test below publishes Spanish part-way through and can leave early on a failed assertion;
  // resetting here keeps that from reaching the next test.
  void TearDown() override { publishLanguage(AppLanguage::english); }

  Category seeded(Category category) {
    s.space.write([&](Connection& db) { testing::seedCategory(db, category); });
    return category;
  }
  // Each call books the same -2500, which is why the reconciliations below state balances of -2500
  // and then -5000.
  Uuid spendOn(const CalendarDate& date) {
    const LedgerTransaction t = testing::makeCategorised(checking.id, food.id, -2500, date);
    s.space.write([&](Connection& db) { testing::seedTransaction(db, t); });
    return t.id;
  }

  StoreSpace s;
  Account checking = testing::makeAccount("Checking");
  Category food = testing::makeCategory("Food");
};

TEST_F(ReferenceDataOperations, WithoutASpaceEveryOperationGivesItsEmptyResultSilently) {
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  const Uuid id = Uuid::random();
  EXPECT_FALSE(waitFor(closed.defaultIncomeCategory()));
  waitFor(closed.saveCategory(food));
  EXPECT_FALSE(waitFor(closed.archiveCategory(id, std::nullopt)));
  EXPECT_FALSE(waitFor(closed.saveAccount(checking)));
  EXPECT_TRUE(waitFor(closed.reconciliationHistory(id)).empty());
  waitFor(closed.undoReconciliation(id));
  EXPECT_FALSE(waitFor(closed.saveTag(Tag{.id = id, .name = "Trip"})));
  EXPECT_TRUE(waitFor(closed.tagUseCounts()).empty());
  EXPECT_FALSE(waitFor(closed.deleteTag(id)));
  waitFor(
      closed.saveRate(FXRate(id, CurrencyCode::eur(), CurrencyCode::usd(), 1, 0, {2026, 3, 2})));
  waitFor(closed.deleteRate(id));
  // The result holds either rates or a reason for having none, so with no ledger it must still
  // carry a reason and not an empty list.
  EXPECT_EQ(waitFor(closed.fetchPublishedRates(CurrencyCode::eur(), CurrencyCode::usd())),
            PublishedRates(PublishedRateFailure::unreadable));
  EXPECT_FALSE(closed.writeFailure());
}

// Which stored income category is the default, or none when a new one is made.
TEST_F(ReferenceDataOperations, TheDefaultIncomeCategoryIsFoundUnderEitherLanguagesName) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::int64_t>> incomes;  // name, sortOrder
    bool archived = false;
    bool child = false;
    // Index into incomes of the category that should be chosen.
    std::optional<std::size_t> found;
  };
  // Case, accents and outer spaces are ignored, so "other " and "Ótro" both match. The whole name
  // has to match, though: "Others income" only begins alike and is not taken.
  const std::vector<Case> cases = {
      {"lower case with a trailing space", {{"other ", 3}}, false, false, 0},
      {"Otro with an accent", {{"Ótro", 3}}, false, false, 0},
      {"the lowest sort order wins", {{"Other", 5}, {"Otro", 2}}, false, false, 1},
      {"an archived one is not used", {{"Other", 1}}, true, false, std::nullopt},
      {"a child is not used", {{"Other", 1}}, false, true, std::nullopt},
      {"another name is not used", {{"Others income", 1}}, false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    // A new database for each case, so a default made by one case cannot be found by the next.
    StoreSpace space;
    const Category parent = testing::makeCategory("Work", CategoryKind::income);
    std::vector<Category> made;
    space.space.write([&](Connection& db) {
      // The parent is stored before the child that names it, and only in the case that needs it,
      // as it counts in the total below.
      if (c.child) testing::seedCategory(db, parent);
      for (const auto& [name, order] : c.incomes) {
        Category category = testing::makeCategory(
            name, CategoryKind::income, c.child ? std::optional(parent.id) : std::nullopt);
        category.sortOrder = order;
        category.isArchived = c.archived;
        testing::seedCategory(db, category);
        made.push_back(category);
      }
    });
    const auto found = waitFor(space.store.defaultIncomeCategory());
    ASSERT_TRUE(found) << c.what;
    if (c.found) {
      EXPECT_EQ(found->id, made[*c.found].id) << c.what;
    } else {
      EXPECT_EQ(found->name, "Other") << c.what;
      EXPECT_EQ(found->parentID, std::nullopt) << c.what;
      EXPECT_EQ(found->symbolName, "circle.grid.2x2") << c.what;
      // Archived categories are counted too. The total is the seeded incomes plus the new one, and
      // the parent if there is one: 1 + 1 = 2 for the archived case, 1 + 2 = 3 for the child case.
      EXPECT_EQ(space.environment.categories->categories(true).size(),
                made.size() + (c.child ? 2 : 1))
          << c.what;
    }
  }
}

// The lookup has to know the names of both languages. Otherwise a change of language would miss
// the category made earlier and put a second default beside it, which the count would show as 3.
TEST_F(ReferenceDataOperations, TheSpanishDefaultIncomeCategoryIsFoundAgainInEnglish) {
  publishLanguage(AppLanguage::spanish);
  const auto spanish = waitFor(s.store.defaultIncomeCategory());
  ASSERT_TRUE(spanish);
  publishLanguage(AppLanguage::english);
  const auto english = waitFor(s.store.defaultIncomeCategory());
  ASSERT_TRUE(english);
  EXPECT_EQ(english->id, spanish->id);
  EXPECT_EQ(s.environment.categories->categories(true).size(), 2u);  // food and it
}

// A category cannot take over its own history, so that request is refused and both categories stay
// active. With another category as the replacement, the same archiving goes through.
TEST_F(ReferenceDataOperations, ArchivingMovesEntriesToTheReplacementAndRefusesItself) {
  const Category groceries = seeded(testing::makeCategory("Groceries"));
  spendOn({2026, 3, 2});
  EXPECT_FALSE(waitFor(s.store.archiveCategory(food.id, food.id)));
  EXPECT_EQ(s.store.writeFailure(), "Pick a different category to move the history to.");
  EXPECT_EQ(s.environment.categories->categories(false).size(), 2u);

  // Cleared by hand, so that the check after the next call speaks of that call and not of the
  // refusal above.
  s.store.writesArea().setWriteFailure(std::nullopt);
  EXPECT_TRUE(waitFor(s.store.archiveCategory(food.id, groceries.id)));
  EXPECT_FALSE(s.store.writeFailure());
  EXPECT_EQ(s.environment.categories->categories(false), (std::vector<Category>{groceries}));
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM entry WHERE categoryId = '" +
                          groceries.id.uuidString() + "'"),
            1);

  // Archiving is not final: saving the category with the flag off lists it again beside Groceries,
  // which makes two.
  Category back = food;
  back.isArchived = false;
  waitFor(s.store.saveCategory(back));
  EXPECT_EQ(s.environment.categories->categories(false).size(), 2u);
}

// Reconciliations are undone from the newest backwards. Undoing the older one is refused and its
// transaction stays reconciled; undoing the latest returns its own transaction to pending and
// removes it from the history.
TEST_F(ReferenceDataOperations, OnlyTheLatestReconciliationIsUndone) {
  const Uuid first = spendOn({2026, 3, 2}), second = spendOn({2026, 3, 9});
  SqlReconciliationRepository reconciling(s.space.database);
  const Money balance(-2500, CurrencyCode::eur());
  // Each reconciliation takes a different expense, so the status of an expense tells which undo
  // had an effect.
  const Reconciliation older =
      reconciling.record(checking.id, {2026, 3, 5}, balance, {first}, std::nullopt);
  const Reconciliation latest = reconciling.record(
      checking.id, {2026, 3, 10}, Money(-5000, CurrencyCode::eur()), {second}, std::nullopt);
  // Fetches the transaction again on each call, so a check sees the status as stored after the
  // undo.
  const auto status = [&](const Uuid& id) {
    return s.environment.transactions->transaction(id)->status;
  };

  const auto history = waitFor(s.store.reconciliationHistory(checking.id));
  ASSERT_EQ(history.size(), 2u);
  // The history comes newest first, and only its first entry is marked undoable, which is the same
  // rule the undo itself enforces.
  EXPECT_EQ(history[0].reconciliation.id, latest.id);
  EXPECT_TRUE(history[0].isUndoable);
  EXPECT_FALSE(history[1].isUndoable);

  waitFor(s.store.undoReconciliation(older.id));
  EXPECT_EQ(s.store.writeFailure(), "Only the latest reconciliation of an account can be undone.");
  EXPECT_EQ(status(first), TransactionStatus::reconciled);
  EXPECT_EQ(waitFor(s.store.reconciliationHistory(checking.id)).size(), 2u);

  waitFor(s.store.undoReconciliation(latest.id));
  EXPECT_EQ(status(second), TransactionStatus::pending);
  EXPECT_EQ(waitFor(s.store.reconciliationHistory(checking.id)).size(), 1u);
}

// The second save has the same id, so it must update the stored account: two accounts in the end,
// Checking and Savings, and not three.
TEST_F(ReferenceDataOperations, SavingAnAccountStoresItAsAWhole) {
  Account savings = testing::makeAccount("Savings", "EUR", AccountType::savings);
  EXPECT_TRUE(waitFor(s.store.saveAccount(savings)));
  savings.notes = "For the roof";
  EXPECT_TRUE(waitFor(s.store.saveAccount(savings)));
  const auto stored = s.environment.accounts->accounts(true);
  ASSERT_EQ(stored.size(), 2u);
  // Index 1 relies on the listing giving Checking before Savings.
  EXPECT_EQ(stored[1].notes, "For the roof");
}

// The helper tag saves through the store, while tagWith and ruleAdding write to the repositories
// directly, so a test can set up uses of a tag apart from the operation it checks.
class TagOperations : public ReferenceDataOperations {
 protected:
  Tag tag(const std::string& name) {
    const Tag made{.id = Uuid::random(), .name = name};
    waitFor(s.store.saveTag(made));
    return made;
  }
  void tagWith(const Uuid& transaction, std::vector<std::string> names) {
    s.environment.tags->setTags(names, transaction);
  }
  // Rules keep tags by name and not by id, so renaming, joining or deleting a tag has to change
  // the stored rules as well.
  Rule ruleAdding(std::vector<std::string> names) {
    Rule rule{.id = Uuid::random(), .name = "Tags"};
    rule.conditions = {{.field = RuleCondition::Field::payee, .text = "Air"}};
    rule.action.tagNames = std::move(names);
    s.environment.rules->saveRule(rule);
    return rule;
  }
  // Looks the rule up in the repository, because the copy a test holds keeps the names it was made
  // with. Gives an empty list if no stored rule has the id.
  std::vector<std::string> tagNamesOf(const Rule& rule) {
    for (const Rule& stored : s.environment.rules->rules()) {
      if (stored.id == rule.id) return stored.action.tagNames;
    }
    return {};
  }
};

// Renaming Trip to a name that matches Été joins the tags instead of making a twin. Spaces, case
// and accents are ignored, so "  ETE " matches. The tag that had the name survives with its own
// id, spelling and colour; the typed spelling and colour 4 are dropped.
TEST_F(TagOperations, ANameAnotherTagHasJoinsTheTwoAsTheEditorSays) {
  const Tag summer = tag("Été"), trip = tag("Trip");
  const Uuid a = spendOn({2026, 3, 2}), b = spendOn({2026, 3, 3});
  tagWith(a, {"Été", "Trip"});
  tagWith(b, {"Trip"});
  const Rule rule = ruleAdding({"trip", "Work"});
  // tagJoinedBy answers at once and not through a future, so the tags the store holds are set by
  // hand before it is asked.
  s.store.categoriesArea().setTags(s.environment.tags->tags());

  // The editor's note names the tag the save joins into.
  const auto joined = s.store.tagJoinedBy("  ETE ", trip.id);
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->id, summer.id);
  // A tag that keeps its own name joins nothing.
  EXPECT_FALSE(s.store.tagJoinedBy("Été", summer.id));
  EXPECT_FALSE(s.store.tagJoinedBy("Journey", trip.id));

  EXPECT_TRUE(waitFor(s.store.saveTag(Tag{.id = trip.id, .name = "  ETE ", .colorIndex = 4})));
  EXPECT_EQ(s.environment.tags->tags(), (std::vector<Tag>{summer}));
  // The first transaction had both tags and the second only Trip. After the join each counts once,
  // so the result is 2 and not 3.
  EXPECT_EQ(waitFor(s.store.tagUseCounts()),
            (std::unordered_map<Uuid, std::int64_t>{{summer.id, 2}}));
  // The rule's "trip" is replaced in its place by the surviving spelling, while "Work", which is
  // no stored tag, stays as it was.
  EXPECT_EQ(tagNamesOf(rule), (std::vector<std::string>{"Été", "Work"}));
  EXPECT_FALSE(s.store.writeFailure());
}

// The rule says "TRIP" and the tag "Trip", so a rename has to find the name in rules whatever its
// case.
TEST_F(TagOperations, ARenameReachesTheRulesAndABlankNameIsRefused) {
  const Tag trip = tag("Trip");
  const Rule rule = ruleAdding({"TRIP"});
  EXPECT_TRUE(waitFor(s.store.saveTag(Tag{.id = trip.id, .name = "Journey", .colorIndex = 2})));
  EXPECT_EQ(tagNamesOf(rule), (std::vector<std::string>{"Journey"}));

  EXPECT_FALSE(waitFor(s.store.saveTag(Tag{.id = trip.id, .name = " \n"})));
  EXPECT_EQ(s.store.writeFailure(), "Give it a name.");
  // The refused save changes nothing: both name and colour are those of the last accepted one.
  EXPECT_EQ(s.environment.tags->tags(),
            (std::vector<Tag>{{.id = trip.id, .name = "Journey", .colorIndex = 2}}));

  waitFor(s.store.deleteTag(trip.id));
  EXPECT_TRUE(s.environment.tags->tags().empty());
  // Deleting the tag also takes its name out of the rule, which would otherwise go on naming a tag
  // that is gone.
  EXPECT_TRUE(tagNamesOf(rule).empty());
}

class RateOperations : public ReferenceDataOperations {
 protected:
  // The store's downloads ask `address` over plain http.
  void askAt(const std::string& address) {
    // The store keeps this maker and calls it later, so the address is captured by copy and does
    // not depend on the caller's string.
    s.store.setRateProviderMaker([address] {
      HttpClientOptions options;
      // The loopback server answers over plain http, which has to be allowed; the timeout limits
      // how long a request without an answer can hold up the tests.
      options.httpsOnly = false;
      options.timeout = std::chrono::seconds(5);
      return std::make_shared<FrankfurterRateProvider>(std::make_shared<CurlHttpClient>(options),
                                                       address);
    });
  }
  // The rate has 4 decimals, so 10800 means 1.08 dollars for a euro. Each call makes a new id but
  // keeps the pair and day, so two such rates compete for one place.
  FXRate typed(std::int64_t rateMinor) {
    return FXRate(Uuid::random(), CurrencyCode::eur(), CurrencyCode::usd(), rateMinor, 4,
                  {2026, 3, 2});
  }
};

// Pair and day decide which rate is replaced, not the id: saving 1.09 after 1.08 leaves one row,
// under the second id.
TEST_F(RateOperations, ATypedRateReplacesTheOneOfItsDayAndIsDeleted) {
  waitFor(s.store.saveRate(typed(10800)));
  const FXRate second = typed(10900);
  waitFor(s.store.saveRate(second));
  EXPECT_EQ(s.environment.fx->allRates(), (std::vector<FXRate>{second}));
  waitFor(s.store.deleteRate(second.id));
  waitFor(s.store.deleteRate(second.id));  // nothing left to delete: no error
  EXPECT_TRUE(s.environment.fx->allRates().empty());
  EXPECT_FALSE(s.store.writeFailure());
}

// A readable table without the asked pair means the rate is not published, while an error status
// means the answer is unreadable. The last download succeeds, and its rates are both returned and
// stored.
TEST_F(RateOperations, ADownloadGivesTheStoredRatesOrWhyThereAreNone) {
  struct Case {
    const char* what;
    Answer answer;
    PublishedRateFailure failure;
  };
  const std::vector<Case> cases = {
      {"no rate for the pair",
       {200, "date,base,quote,rate\n2026-03-13,EUR,GBP,0.84\n"},
       PublishedRateFailure::notPublished},
      {"an error page", {500, "down"}, PublishedRateFailure::unreadable},
  };
  // Created before the first download, so the check at the end covers the failed ones too.
  LogRecorder log;
  for (const Case& c : cases) {
    LoopbackHttpServer server([&](const std::string&) { return c.answer; });
    askAt(server.baseAddress());
    EXPECT_EQ(waitFor(s.store.fetchPublishedRates(CurrencyCode::eur(), CurrencyCode::usd())),
              PublishedRates(c.failure))
        << c.what;
  }
  LoopbackHttpServer server([](const std::string&) {
    return Answer{200, "date,base,quote,rate\n2026-03-13,EUR,USD,1.0825\n"};
  });
  askAt(server.baseAddress());
  const auto fetched =
      waitFor(s.store.fetchPublishedRates(CurrencyCode::eur(), CurrencyCode::usd()));
  // get_if gives null when the result holds a failure, and the assertion stops the test before
  // that pointer is used.
  const auto* rates = std::get_if<std::vector<FXRate>>(&fetched);
  ASSERT_TRUE(rates);
  ASSERT_FALSE(rates->empty());
  EXPECT_EQ(rates->front().base, CurrencyCode::eur());
  EXPECT_EQ(rates->front().quote, CurrencyCode::usd());
  // 1.0825 is kept as a whole number with 4 decimals, so it becomes 10825.
  EXPECT_EQ(rates->front().rateMinor, 10825);
  EXPECT_EQ(s.environment.fx->allRates().size(), rates->size());
  // The screen words the outcome: nothing is shown or logged here.
  EXPECT_FALSE(s.store.writeFailure());
  EXPECT_TRUE(log.messages(CofferStore::kWritesLogCategory).empty());
}

TEST_F(RateOperations, ACurrencyAgainstItselfAsksNobodyAndNoAnswerIsOffline) {
  LoopbackHttpServer server([](const std::string&) { return Answer{500, ""}; });
  askAt(server.baseAddress());
  EXPECT_EQ(waitFor(s.store.fetchPublishedRates(CurrencyCode::eur(), CurrencyCode::eur())),
            PublishedRates(PublishedRateFailure::notPublished));
  // A pair of equal currencies is settled without a request. Had one been sent, the 500 would have
  // given unreadable instead.
  EXPECT_TRUE(server.targets().empty());

  // The server in the block below is destroyed when the block ends, which leaves an address where
  // it no longer listens. No answer at all is told from a bad one: offline, not unreadable.
  std::string closedAddress;
  {
    LoopbackHttpServer gone([](const std::string&) { return Answer{}; });
    closedAddress = gone.baseAddress();
  }
  askAt(closedAddress);
  EXPECT_EQ(waitFor(s.store.fetchPublishedRates(CurrencyCode::eur(), CurrencyCode::usd())),
            PublishedRates(PublishedRateFailure::offline));
  EXPECT_FALSE(s.store.writeFailure());
}

}  // namespace
}  // namespace coffer_store_reference_data_test
}  // namespace coffer
