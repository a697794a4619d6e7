// The budget engine over a real encrypted ledger; a counting wrapper around
// the budget repository shows how many reads a month costs.
#include "services/budget/budget_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_budget_repository.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace budget_engine_test {
namespace {

const CurrencyCode EUR("EUR");
const CurrencyCode USD("USD");

// Amounts are in cents: eur(10000) is 100.00.
Money eur(std::int64_t minor) { return Money(minor, EUR); }

// Forwards to the SQL repository and counts the three reading calls; writes are not counted. It
// does not override monthFigures, so an engine over it works month by month. That makes it the
// reference for engines that read many months at once.
class CountingBudgets final : public BudgetRepository {
 public:
  explicit CountingBudgets(AppDatabase database) : inner(std::move(database)) {}

  std::unordered_map<Uuid, Money> assignments(const YearMonth& month) override {
    ++reads;
    return inner.assignments(month);
  }
  void setAssignment(const Uuid& categoryID, const YearMonth& month, const Money& amount) override {
    inner.setAssignment(categoryID, month, amount);
  }
  void changeAssignments(const std::function<void(BudgetWriteScope&)>& change) override {
    inner.changeAssignments(change);
  }
  BudgetActivity activity(const YearMonth& month, const CurrencyCode& currency) override {
    ++reads;
    return inner.activity(month, currency);
  }
  std::optional<YearMonth> earliestMonth() override {
    ++reads;
    return inner.earliestMonth();
  }

  SqlBudgetRepository inner;
  // Tests set this to zero right before the call they measure, so reads made while preparing the
  // ledger do not count.
  int reads = 0;
};

// The engine under test and the budgets member share one counting repository, so a test can write
// past the engine's checks or read back what the engine stored. The checking account opens with
// 1000.00, the starting point of the to-be-budgeted sums below.
struct Ledger {
  testing::TestSpace space{37};
  std::shared_ptr<CountingBudgets> budgets = std::make_shared<CountingBudgets>(space.database);
  BudgetEngine engine{budgets, std::make_shared<SqlAccountRepository>(space.database),
                      std::make_shared<SqlCategoryRepository>(space.database), EUR};
  Account checking = testing::makeAccount("Checking", "EUR", AccountType::checking, 100000);

  Ledger() {
    space.write([&](Connection& db) { testing::seedAccount(db, checking); });
  }

  Category category(std::string name, bool rollsOver = false,
                    CategoryKind kind = CategoryKind::expense,
                    std::optional<Uuid> parent = std::nullopt, bool archived = false,
                    std::int64_t sortOrder = 0) {
    Category made = testing::makeCategory(std::move(name), kind, parent);
    made.rollsOver = rollsOver;
    made.isArchived = archived;
    made.sortOrder = sortOrder;
    space.write([&](Connection& db) { testing::seedCategory(db, made); });
    return made;
  }
  // A positive amount is an outflow, so a negative one books income. Without an account the money
  // leaves checking; otherwise the transaction takes the currency of the account given.
  void spend(const Category& category, std::int64_t minor, CalendarDate date,
             const Account* account = nullptr) {
    const Account& from = account ? *account : checking;
    auto transaction =
        testing::makeCategorised(from.id, category.id, -minor, date, from.currency.code().c_str());
    space.write([&](Connection& db) { testing::seedTransaction(db, transaction); });
  }
  // The month's state of the category (it must be budgeted).
  BudgetCategoryState state(const BudgetMonthSummary& summary, const Category& category) {
    for (const auto& state : summary.categories)
      if (state.categoryID == category.id) return state;
    // An absent category, such as an income one or a parent, throws here instead of giving a state
    // of zeros that could pass by accident.
    throw std::logic_error("not budgeted");
  }
};

TEST(BudgetEngine, CarriesRollingEnvelopesAndCostsTwoReadsPerCarriedMonth) {
  Ledger ledger;
  Category rolling = ledger.category("Groceries", true);
  Category plain = ledger.category("Fuel");
  const YearMonth may{2026, 5}, june{2026, 6}, july{2026, 7};
  // Both envelopes get 100.00 and spend 130.00, so May ends 30.00 short in each. What differs in
  // June is due to rolling over alone.
  for (const auto* category : {&rolling, &plain}) {
    ledger.engine.assign(eur(10000), category->id, may);
    ledger.spend(*category, 13000, {2026, 5, 20});
  }
  ledger.engine.assign(eur(5000), rolling.id, june);
  ledger.spend(rolling, 1000, {2026, 6, 3});
  // Spending after the month lowers its to-be-budgeted all the same.
  ledger.spend(plain, 2500, {2026, 8, 1});

  ledger.budgets->reads = 0;
  BudgetMonthSummary summary = ledger.engine.categoryStates(june);
  // May is the one carried month and costs two reads, its assignments and its activity. The other
  // three are the earliest month and June's own pair.
  EXPECT_EQ(ledger.budgets->reads, 2 * 1 + 3);
  EXPECT_EQ(ledger.state(summary, rolling).carriedOver, eur(-3000));
  // 30.00 short, plus 50.00 assigned, minus 10.00 spent, leaves 10.00.
  EXPECT_EQ(ledger.state(summary, rolling).available(), eur(1000));
  EXPECT_EQ(ledger.state(summary, plain).carriedOver, eur(0));
  // Balance 1000.00 − 130.00 × 2 − 10.00 − 25.00 = 705.00, of which the
  // rolling envelope holds 10.00.
  EXPECT_EQ(summary.toBeBudgeted, eur(70500 - 1000));
  EXPECT_TRUE(summary.unconvertible.empty());

  ledger.budgets->reads = 0;
  summary = ledger.engine.categoryStates(july);
  // May and June are both carried now, so 2 × 2 + 3 = 7 reads.
  EXPECT_EQ(ledger.budgets->reads, 2 * 2 + 3);
  EXPECT_EQ(ledger.state(summary, rolling).carriedOver, eur(1000));

  // The earliest month itself carries nothing.
  ledger.budgets->reads = 0;
  summary = ledger.engine.categoryStates(may);
  EXPECT_EQ(ledger.budgets->reads, 3);
  EXPECT_EQ(ledger.state(summary, rolling).carriedOver, eur(0));
  // 130.00 spent of 100.00 is 130 percent, or 13000 basis points.
  EXPECT_EQ(ledger.state(summary, rolling).spentBasisPoints(), 13000);
}

// Over a long history the SQL repository reads every month at once; the
// counting wrapper keeps to one read a month. Both give the same states.
TEST(BudgetEngine, OneReadOfEveryMonthGivesTheMonthByMonthStates) {
  Ledger ledger;
  Category rolling = ledger.category("Groceries", true);
  Category plain = ledger.category("Fuel");
  Account dollars = testing::makeAccount("Dollars", "USD", AccountType::checking, 0);
  ledger.space.write([&](Connection& db) { testing::seedAccount(db, dollars); });
  const YearMonth start{2024, 1};
  // The amounts change with each month, so a month skipped, repeated or shifted alters the carry.
  // Adding at most 26 days to the first keeps the date inside even a February.
  for (int i = 0; i < 30; ++i) {
    const YearMonth month = start.addingMonths(i);
    ledger.engine.assign(eur(4000 + 10 * i), rolling.id, month);
    ledger.engine.assign(eur(3000), plain.id, month);
    ledger.spend(rolling, 3500 + 37 * i, month.firstDay().addingDays(i % 27));
    ledger.spend(plain, 2900, month.lastDay());
  }
  ledger.spend(rolling, 1000, {2024, 7, 4}, &dollars);  // no rate: left out
  // Assignments in another currency: a rolling envelope's past one is
  // listed, a plain envelope's past one is never read.
  ledger.budgets->setAssignment(rolling.id, {2024, 9}, Money(500, USD));
  ledger.budgets->setAssignment(plain.id, {2024, 10}, Money(500, CurrencyCode("GBP")));

  // Reads the same database through the SQL repository itself, which can give all months in one
  // table. Accounts and categories are shared, so the two engines differ only in how they read the
  // budget.
  const BudgetEngine together(std::make_shared<SqlBudgetRepository>(ledger.space.database),
                              ledger.engine.accounts, ledger.engine.categories, EUR);
  // June 2026 is the last month the loop filled. The others lie before it and well after it, so
  // empty months between the data and the month shown are covered too.
  for (const YearMonth month : {YearMonth{2025, 12}, YearMonth{2026, 6}, YearMonth{2027, 2}}) {
    SCOPED_TRACE(month.isoString());
    ledger.budgets->reads = 0;
    const BudgetMonthSummary expected = ledger.engine.categoryStates(month);
    // For December 2025, the nearest of the three, 23 carried months make 2 × 23 + 3 = 49 reads. A
    // lower count would mean the reference had taken the other path as well.
    EXPECT_GT(ledger.budgets->reads, 40);  // month by month
    EXPECT_EQ(together.categoryStates(month), expected);
    // Pounds are missing because the plain envelope's past assignment is not read.
    EXPECT_EQ(expected.unconvertible, (CurrencyCodeSet{USD}));
  }
  // 29 months carried into June 2026; September 2024's euros were replaced
  // by dollars.
  std::int64_t carried = 0;
  // Month 8 is September 2024: its assignment counts as nothing, but its spending still does. In
  // cents, the 29 months come to 115980 assigned less 116522 spent, a carry of -542. The dollar
  // spending of July has no part in it.
  for (int i = 0; i < 29; ++i) carried += (i == 8 ? 0 : 4000 + 10 * i) - (3500 + 37 * i);
  EXPECT_EQ(ledger.state(together.categoryStates({2026, 6}), rolling).carriedOver, eur(carried));

  // A carry that leaves the 64-bit range fails alike.
  ledger.engine.assign(eur(INT64_MAX), rolling.id, {2024, 3});
  ledger.engine.assign(eur(INT64_MAX), rolling.id, {2024, 4});
  // Both engines must throw, and the errors must be equal, so a caller cannot tell from a failure
  // which way the months were read. The inner call runs only once the outer one has failed.
  try {
    together.categoryStates({2026, 6});
    FAIL() << "carried past the 64-bit range";
  } catch (const MoneyError& fast) {
    try {
      ledger.engine.categoryStates({2026, 6});
      FAIL() << "the month-by-month states did not fail";
    } catch (const MoneyError& monthly) {
      EXPECT_EQ(fast, monthly);
    }
  }
}

// The SQL repository keeps the months a commit did not touch between its
// reads; after each kind of change the states equal those worked out again
// month by month from the first month.
TEST(BudgetEngine, StatesAfterEachChangeEqualTheMonthByMonthStates) {
  Ledger ledger;
  Category rolling = ledger.category("Groceries", true);
  Category plain = ledger.category("Fuel");
  SqlTransactionRepository transactions(ledger.space.database);
  const YearMonth start{2024, 1}, now{2026, 6};
  // Spending rises from month to month while the assignment stays at 40.00, so the carry differs
  // at each month and a stale one would show.
  for (int i = 0; i < 30; ++i) {
    const YearMonth month = start.addingMonths(i);
    ledger.engine.assign(eur(4000), rolling.id, month);
    ledger.engine.assign(eur(3000), plain.id, month);
    // Every fifth month the rolling envelope is overspent.
    ledger.spend(rolling, i % 5 == 0 ? 6000 : 3500 + 37 * i, month.firstDay().addingDays(i % 27));
    ledger.spend(plain, 2900, month.lastDay());
  }
  // One engine serves all the steps, so whatever its repository keeps from one read meets the next
  // change. A new engine for each step would never test that.
  const BudgetEngine kept(std::make_shared<SqlBudgetRepository>(ledger.space.database),
                          ledger.engine.accounts, ledger.engine.categories, EUR);
  // Only built here; a later step saves it, and the steps after that move and trash the same
  // transaction by its id.
  LedgerTransaction moved =
      testing::makeCategorised(ledger.checking.id, rolling.id, -700, {2025, 11, 2});
  // Filled by the second step and used by the later ones, so the steps cannot be reordered freely.
  std::optional<Category> added;
  // The steps build on each other: each changes the ledger the one before left. The first changes
  // nothing and makes the kept engine read everything once, so that the following changes meet
  // months already held.
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"as written", [] {}},
      {"an envelope added mid-way",
       [&] {
         added = ledger.category("Books", true);
         // From March 2025 on, each month adds 15.00 and spends 11.00, so this envelope gains 4.00
         // a month.
         for (YearMonth month{2025, 3}; month <= now; month = month.next()) {
           ledger.engine.assign(eur(1500), added->id, month);
           ledger.spend(*added, 1100, month.firstDay().addingDays(9));
         }
       }},
      {"a back-dated save", [&] { transactions.save(moved); }},
      {"the save moved to an earlier month",
       [&] {
         // One save changes two months, the one the transaction leaves and the one it enters. Both
         // must be worked out again, and so must each carry after the earlier one.
         moved.date = {2024, 4, 30};
         transactions.save(moved);
       }},
      {"an early month's assignment changed",
       [&] {
         ledger.engine.assign(eur(9000), rolling.id, {2024, 2});
       }},
      {"a past month overspent",
       [&] {
         // Far more than the envelope has gathered, so its carry turns negative from here on.
         ledger.spend(*added, 40000, {2025, 7, 7});
       }},
      {"a save in the month shown", [&] { ledger.spend(rolling, 123, now.firstDay()); }},
      {"the save trashed", [&] { transactions.trashTransaction(moved.id); }},
      {"an envelope no longer rolling",
       [&] {
         // Changes the category row directly. No assignment or transaction is touched, yet the
         // carried figures must follow.
         ledger.space.write([&](Connection& db) {
           db.prepare("UPDATE category SET rollsOver = 0 WHERE id = ?1")
               .bind(1, rolling.id.uuidString())
               .run();
         });
       }},
  };
  for (const auto& [label, change] : steps) {
    SCOPED_TRACE(label);
    // Stops at the first step that throws, since the later ones rest on its result.
    ASSERT_NO_THROW(change());
    // Asks for the states without and with the total, so neither form may spoil what the other
    // finds kept.
    for (const auto total : {BudgetEngine::Total::skipped, BudgetEngine::Total::read}) {
      const BudgetMonthSummary expected = ledger.engine.categoryStates(now, total);
      EXPECT_EQ(kept.categoryStates(now, total), expected);
      // Going back a month right after the later one checks that the kept carry is not taken from
      // a month too far on.
      EXPECT_EQ(kept.categoryStates(now.previous(), total),
                ledger.engine.categoryStates(now.previous(), total));
    }
  }
  // The figures hold what the test is about: a carry of each sign.
  EXPECT_GT(ledger.state(kept.categoryStates({2025, 6}), *added).carriedOver.minorUnits, 0);
  // Going into June 2025 the envelope holds three months of 4.00, so 12.00. Going into June 2026
  // it has fifteen, 60.00, less the 400.00 overspent in July 2025, which leaves -340.00.
  EXPECT_LT(ledger.state(kept.categoryStates(now), *added).carriedOver.minorUnits, 0);
  // The last step turned rolling off, so years of carried figures must drop to nothing.
  EXPECT_EQ(ledger.state(kept.categoryStates(now), rolling).carriedOver, eur(0));
}

// Without the total, the envelopes are those the full states give, read
// month by month or all at once; nothing of the total is read, so neither
// its currencies nor its failures reach them.
TEST(BudgetEngine, StatesWithoutTheTotalKeepTheEnvelopes) {
  Ledger ledger;
  Category rolling = ledger.category("Groceries", true);
  Category plain = ledger.category("Fuel");
  Account dollars = testing::makeAccount("Dollars", "USD", AccountType::checking, 0);
  // Its opening 70.00 belongs to no envelope, so pounds can come into the states through the total
  // alone.
  Account pounds = testing::makeAccount("Pounds", "GBP", AccountType::checking, 7000);
  ledger.space.write([&](Connection& db) {
    testing::seedAccount(db, dollars);
    testing::seedAccount(db, pounds);
  });
  const YearMonth start{2024, 1};
  for (int i = 0; i < 30; ++i) {
    const YearMonth month = start.addingMonths(i);
    ledger.engine.assign(eur(4000 + 10 * i), rolling.id, month);
    ledger.engine.assign(eur(3000), plain.id, month);
    ledger.spend(rolling, 3500 + 37 * i, month.firstDay().addingDays(i % 27));
    ledger.spend(plain, 2900, month.lastDay());
  }
  ledger.spend(plain, 1000, {2024, 7, 4}, &dollars);  // no rate: left out

  const BudgetEngine together(std::make_shared<SqlBudgetRepository>(ledger.space.database),
                              ledger.engine.accounts, ledger.engine.categories, EUR);
  const std::vector<YearMonth> months = {{2024, 7}, {2025, 12}, {2026, 6}};
  // Collects six summaries, three months for the first engine and then three for the second. The
  // loop further down walks engines and months in the same order to match them by position.
  std::vector<BudgetMonthSummary> before;
  for (const BudgetEngine* engine : {&std::as_const(ledger.engine), &together})
    for (const YearMonth& month : months) {
      SCOPED_TRACE(month.isoString());
      const BudgetMonthSummary full = engine->categoryStates(month);
      const BudgetMonthSummary alone = engine->categoryStates(month, BudgetEngine::Total::skipped);
      EXPECT_EQ(alone.month, month);
      EXPECT_EQ(alone.currency, EUR);
      EXPECT_EQ(alone.categories, full.categories);
      // Zero stands for a total that was not read; it does not mean that everything has been
      // assigned.
      EXPECT_EQ(alone.toBeBudgeted, eur(0));
      EXPECT_EQ(full.unconvertible, (CurrencyCodeSet{USD, CurrencyCode("GBP")}));
      // Dollars are listed for the later months too, although they were spent in July 2024 from an
      // envelope that carries nothing.
      EXPECT_EQ(alone.unconvertible, (CurrencyCodeSet{USD}));
      before.push_back(alone);
    }

  // A budgetable balance beyond the 64-bit range fails the total only.
  Account other = testing::makeAccount("Other", "EUR", AccountType::checking, 0);
  // The transfers touch balances only, so the envelopes saved above remain the right answer.
  ledger.space.write([&](Connection& db) {
    testing::seedAccount(db, other);
    for (int i = 0; i < 2; ++i)
      testing::seedTransaction(
          db, testing::makeTransfer(other.id, ledger.checking.id, INT64_MAX, {2024, 2, 1}));
  });
  std::size_t at = 0;
  for (const BudgetEngine* engine : {&std::as_const(ledger.engine), &together})
    for (const YearMonth& month : months) {
      SCOPED_TRACE(month.isoString());
      // With the total the call must fail, or the equality on the next line would prove little
      // about leaving it out.
      EXPECT_ANY_THROW(engine->categoryStates(month));
      EXPECT_EQ(engine->categoryStates(month, BudgetEngine::Total::skipped), before[at++]);
    }
}

// The SQL repository's table of many months, changed by `change` before
// the engine gets it.
class ChangedTables final : public BudgetRepository {
 public:
  ChangedTables(AppDatabase database, std::function<void(BudgetFigureTable&)> change)
      : inner(std::move(database)), change(std::move(change)) {}

  std::unordered_map<Uuid, Money> assignments(const YearMonth& month) override {
    return inner.assignments(month);
  }
  void setAssignment(const Uuid& categoryID, const YearMonth& month, const Money& amount) override {
    inner.setAssignment(categoryID, month, amount);
  }
  void changeAssignments(const std::function<void(BudgetWriteScope&)>& body) override {
    inner.changeAssignments(body);
  }
  BudgetActivity activity(const YearMonth& month, const CurrencyCode& currency) override {
    return inner.activity(month, currency);
  }
  std::optional<YearMonth> earliestMonth() override { return inner.earliestMonth(); }
  // Hands the table to the change before the engine sees it; when the inner repository gives none,
  // that passes through as it is. The other reads are forwarded untouched, so an engine that turns
  // away from a damaged table still gets true figures from them.
  std::optional<BudgetFigureTable> monthFigures(const YearMonth& first, const YearMonth& last,
                                                const CurrencyCode& currency) override {
    auto table = inner.monthFigures(first, last, currency);
    if (table) change(*table);
    return table;
  }

  SqlBudgetRepository inner;
  std::function<void(BudgetFigureTable&)> change;
};

// A table with a cell missing or of a currency it does not list is not
// read; one naming a category in two columns is read month by month as
// its figures, the first column's amount winning as in a map.
TEST(BudgetEngine, TablesOfFiguresItCannotStepThroughAreReadAnotherWay) {
  Ledger ledger;
  Category rolling = ledger.category("Groceries", true);
  Category plain = ledger.category("Fuel");
  const YearMonth start{2024, 1};
  for (int i = 0; i < 24; ++i) {
    const YearMonth month = start.addingMonths(i);
    ledger.engine.assign(eur(4000 + 10 * i), rolling.id, month);
    ledger.engine.assign(eur(3000), plain.id, month);
    ledger.spend(rolling, 3500 + 37 * i, month.firstDay().addingDays(i % 27));
  }
  // Gives the ledger a foreign currency, so the table has a currency to list and a month with
  // something unconvertible.
  ledger.budgets->setAssignment(rolling.id, {2024, 9}, Money(500, USD));
  const YearMonth month{2026, 2};
  // Worked out month by month from the undamaged ledger, as the answer every case below must
  // reach.
  const BudgetMonthSummary expected = ledger.engine.categoryStates(month);
  ASSERT_EQ(expected.unconvertible, (CurrencyCodeSet{USD}));

  struct Case {
    const char* label;
    std::function<void(BudgetFigureTable&)> change;
  };
  // Each change breaks the table in one way. The first leaves it alone, as a check that the
  // wrapper itself alters nothing.
  const std::vector<Case> cases = {
      {"as read", [](BudgetFigureTable&) {}},
      {"a cell missing",
       [](BudgetFigureTable& table) {
         // Every later cell would stand a column early.
         table.spent.erase(table.spent.begin());
       }},
      {"a month's currencies missing",
       [](BudgetFigureTable& table) { table.unconvertible.pop_back(); }},
      {"a currency it does not list",
       [](BudgetFigureTable& table) {
         // A cell names its currency by position in the table's list, so the list's size is one
         // past the last valid position.
         table.assigned.front().currency = static_cast<std::uint32_t>(table.currencies.size());
       }},
      {"a category in two columns",
       [&](BudgetFigureTable& table) {
         const std::size_t columns = table.categories.size();
         const auto first = static_cast<std::size_t>(
             std::find(table.categories.begin(), table.categories.end(), rolling.id) -
             table.categories.begin());
         // If the category had no column, find would give the end and first would equal columns;
         // the copies below would then read past the table.
         ASSERT_LT(first, columns);
         std::vector<BudgetFigureTable::Cell> assigned, spent;
         // The cells lie month after month, one for each category. An added column therefore
         // cannot simply be put at the end: every month needs its extra cell, so both lists are
         // built anew.
         for (std::size_t month = 0; month < table.monthCount; ++month) {
           for (std::size_t column = 0; column < columns; ++column) {
             assigned.push_back(table.assignedAt(month, column));
             spent.push_back(table.spentAt(month, column));
           }
           // The second column's amounts differ from the first's.
           BudgetFigureTable::Cell other = table.assignedAt(month, first);
           // One euro more each month, so the carry would be visibly different if the second
           // column won or both were added.
           other.minorUnits += 100;
           assigned.push_back(other);
           spent.push_back(table.spentAt(month, first));
         }
         // The table is changed only after the loop, so the reads inside it still see the old
         // shape. All three lists then grow together, which keeps the table consistent but for the
         // repeated category.
         table.categories.push_back(rolling.id);
         table.assigned = std::move(assigned);
         table.spent = std::move(spent);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const BudgetEngine engine(std::make_shared<ChangedTables>(ledger.space.database, c.change),
                              ledger.engine.accounts, ledger.engine.categories, EUR);
    EXPECT_EQ(engine.categoryStates(month, BudgetEngine::Total::skipped).categories,
              expected.categories);
  }
}

TEST(BudgetEngine, BudgetsLeafExpenseCategoriesSortedByComposedName) {
  Ledger ledger;
  Category parent = ledger.category("Home");
  // Having a child takes Home out of the budget, while the child stays in it although archived.
  Category child = ledger.category("Repairs", false, CategoryKind::expense, parent.id, true);
  Category salary = ledger.category("Salary", false, CategoryKind::income);
  Category small = ledger.category("apples");
  // Case is not folded in the sort: a capital Z comes before a small a, so this one stands ahead
  // of apples.
  Category zed = ledger.category("Zoo");
  // Both spellings of the accented name are equal once composed, so the sort order has to decide.
  // The one with the higher order is created first, so the order of creation cannot give the
  // expected result.
  Category composed =  // e + combining acute
      ledger.category("Cafe\xCC\x81", false, CategoryKind::expense, std::nullopt, false, 2);
  Category precomposed =
      ledger.category("Caf\xC3\xA9", false, CategoryKind::expense, std::nullopt, false, 1);
  // A negative outflow is income: 500.00 on top of the opening 1000.00 gives the 1500.00 checked
  // at the end.
  ledger.spend(salary, -50000, {2026, 3, 1});

  BudgetMonthSummary summary = ledger.engine.categoryStates({2026, 3});
  std::vector<Uuid> ids;
  for (const auto& state : summary.categories) ids.push_back(state.categoryID);
  // Equal composed names keep the category list's order (sort order, then name).
  EXPECT_EQ(ids, (std::vector<Uuid>{precomposed.id, composed.id, child.id, zed.id, small.id}));
  EXPECT_TRUE(ledger.state(summary, child).isArchived);
  // Income raises the balance, and so what is left to budget.
  EXPECT_EQ(summary.toBeBudgeted, eur(150000));
}

TEST(BudgetEngine, NeverAddsAmountsOfAnotherCurrency) {
  Ledger ledger;
  Category food = ledger.category("Food", true);
  Category rent = ledger.category("Rent", true);
  Account yen = testing::makeAccount("Yen", "JPY", AccountType::checking, 10000);
  ledger.space.write([&](Connection& db) { testing::seedAccount(db, yen); });
  // Assignments left from an earlier base currency, in the carried month
  // and in the month itself.
  ledger.budgets->setAssignment(food.id, {2026, 1}, Money(10000, USD));
  ledger.budgets->setAssignment(food.id, {2026, 2}, Money(2000, USD));
  ledger.engine.assign(eur(3000), rent.id, {2026, 1});

  BudgetMonthSummary summary = ledger.engine.categoryStates({2026, 2});
  BudgetCategoryState state = ledger.state(summary, food);
  EXPECT_EQ(state.carriedOver, eur(0));
  EXPECT_EQ(state.assigned, eur(0));
  EXPECT_EQ(ledger.state(summary, rent).carriedOver, eur(3000));
  // The 30.00 given to rent in January is still held in its envelope in February and comes off the
  // balance; food's dollars take nothing off.
  EXPECT_EQ(summary.toBeBudgeted, eur(100000 - 3000));
  // The yen come from the account's balance and the dollars from the assignments; both are
  // reported instead of being dropped in silence.
  EXPECT_EQ(summary.unconvertible, (CurrencyCodeSet{CurrencyCode("JPY"), USD}));
}

TEST(BudgetEngine, EmptyLedgerAndFullyAssignedMonth) {
  Ledger ledger;
  BudgetMonthSummary empty = ledger.engine.categoryStates({2026, 4});
  EXPECT_TRUE(empty.categories.empty());
  EXPECT_EQ(empty.toBeBudgeted, eur(100000));
  EXPECT_EQ(ledger.budgets->reads, 3);  // no earliest month: nothing carried

  Category rent = ledger.category("Rent");
  Category food = ledger.category("Food");
  // 800.00 and 200.00 use up the whole opening balance.
  ledger.engine.assign(eur(80000), rent.id, {2026, 4});
  ledger.engine.assign(eur(20000), food.id, {2026, 4});
  ledger.spend(food, 25000, {2026, 4, 9});
  BudgetMonthSummary summary = ledger.engine.categoryStates({2026, 4});
  // The balance is down to 750.00. The envelopes hold 800.00 and -50.00, also 750.00 together, so
  // overspending leaves this figure at zero and appears in overspentToCover instead.
  EXPECT_EQ(summary.toBeBudgeted, eur(0));
  EXPECT_TRUE(summary.isFullyAssigned());
  EXPECT_EQ(summary.totalAssigned(), eur(100000));
  EXPECT_EQ(summary.totalSpent(), eur(25000));
  EXPECT_EQ(summary.totalAvailable(), eur(75000));
  EXPECT_EQ(summary.overspentToCover(), eur(5000));
  ASSERT_EQ(summary.overspentCategories().size(), 1u);
  EXPECT_EQ(summary.overspentCategories()[0].categoryID, food.id);
}

TEST(BudgetCategoryState, SpentBasisPoints) {
  struct Case {
    std::int64_t carried, assigned, spent;
    std::optional<std::int64_t> points;
  };
  // The share is spent over carried plus assigned. 50.00 of 40.00 is 12500 points. A budget of
  // zero (10.00 - 10.00) or below (-30.00 + 10.00) gives no share. A refund of 10.00 on 30.00 is
  // -3333.3, cut towards zero.
  for (const Case& c : std::vector<Case>{{0, 4000, 5000, 12500},
                                         {1000, -1000, 500, std::nullopt},
                                         {-3000, 1000, 0, std::nullopt},
                                         {0, 3000, -1000, -3333}}) {
    BudgetCategoryState state{Uuid::random(),  "x",         0, false, false, eur(c.carried),
                              eur(c.assigned), eur(c.spent)};
    EXPECT_EQ(state.spentBasisPoints(), c.points) << c.assigned;
  }
}

TEST(BudgetEngine, AssignReplacesAndRefusesAnotherCurrency) {
  Ledger ledger;
  Category food = ledger.category("Food");
  const YearMonth month{2026, 3};
  ledger.engine.assign(eur(4000), food.id, month);
  // The second amount replaces the first; added up, they would be 65.00.
  ledger.engine.assign(eur(2500), food.id, month);
  EXPECT_EQ(ledger.budgets->assignments(month).at(food.id), eur(2500));
  try {
    ledger.engine.assign(Money(100, USD), food.id, month);
    FAIL() << "assigned dollars";
  } catch (const BudgetError& error) {
    // The error names the engine's currency first, then the one it was given.
    EXPECT_EQ(error, BudgetError(BudgetError::CurrencyMismatch{EUR, USD}));
  }
  EXPECT_EQ(ledger.budgets->assignments(month).at(food.id), eur(2500));
  // Assigning zero removes the row instead of storing a zero, and the state still reads as zero
  // without it.
  ledger.engine.assign(eur(0), food.id, month);
  EXPECT_TRUE(ledger.budgets->assignments(month).empty());
  EXPECT_EQ(ledger.state(ledger.engine.categoryStates(month), food).assigned, eur(0));
}

TEST(BudgetEngine, MoveTakesFromTheSourceAndGivesToTheDestination) {
  Ledger ledger;
  const Uuid food = ledger.category("Food").id, fun = ledger.category("Fun").id,
             rent = ledger.category("Rent").id;
  const YearMonth month{2026, 3};
  ledger.engine.assign(eur(2000), food, month);
  // A move may take more than the source holds: 20.00 less 50.00 leaves it at -30.00.
  ledger.engine.move(eur(5000), food, fun, month);
  auto stored = ledger.budgets->assignments(month);
  EXPECT_EQ(stored.at(food), eur(-3000));
  EXPECT_EQ(stored.at(fun), eur(5000));

  // Zero rewrites both sides as they are: nothing appears for an empty one,
  // and a source brought to exactly zero loses its row.
  ledger.engine.move(eur(0), fun, rent, month);
  EXPECT_FALSE(ledger.budgets->assignments(month).contains(rent));
  // The source comes to exactly zero and the destination back to -30.00 + 50.00 = 20.00.
  ledger.engine.move(eur(5000), fun, food, month);
  stored = ledger.budgets->assignments(month);
  EXPECT_FALSE(stored.contains(fun));
  EXPECT_EQ(stored.at(food), eur(2000));
}

TEST(BudgetEngine, MoveChecksInOrderAndWritesNothingWhenRefused) {
  Ledger ledger;
  const Uuid food = ledger.category("Food").id, fun = ledger.category("Fun").id;
  const YearMonth month{2026, 3};
  ledger.engine.assign(eur(2000), food, month);
  // Set through the repository to get dollars into a ledger kept in euros; the last case below
  // moves into it.
  ledger.budgets->setAssignment(fun, {2026, 4}, Money(900, USD));
  struct Case {
    Money amount;
    Uuid to;
    YearMonth month;
    BudgetError error;
  };
  // The first two cases break two rules at once, and the error expected shows which is checked
  // first: same category before negative amount, and negative amount before currency. The third
  // breaks the currency rule alone.
  const std::vector<Case> cases = {
      {eur(-500), food, month, BudgetError(BudgetError::CannotMoveToSameCategory{food})},
      {Money(-500, USD), fun, month, BudgetError(BudgetError::NegativeMoveAmount{})},
      {Money(500, USD), fun, month, BudgetError(BudgetError::CurrencyMismatch{EUR, USD})},
      // Dollars stored in the destination are not added to as euros.
      {eur(500), fun, {2026, 4}, BudgetError(BudgetError::CurrencyMismatch{EUR, USD})},
  };
  for (const Case& c : cases) {
    try {
      ledger.engine.move(c.amount, food, c.to, c.month);
      ADD_FAILURE() << c.error.what();
    } catch (const BudgetError& error) {
      EXPECT_EQ(error, c.error) << c.error.what();
    }
  }
  // After four refusals the source still has its full 20.00, so nothing was taken from it before a
  // check failed.
  EXPECT_EQ(ledger.budgets->assignments(month),
            (std::unordered_map<Uuid, Money>{{food, eur(2000)}}));
  // In the last case food has no row in April either: the refusal at the destination leaves no
  // -5.00 behind at the source.
  EXPECT_EQ(ledger.budgets->assignments({2026, 4}),
            (std::unordered_map<Uuid, Money>{{fun, Money(900, USD)}}));
}

TEST(BudgetEngine, ChangesInOneWriteCommitTogetherOrNotAtAll) {
  Ledger ledger;
  const Uuid food = ledger.category("Food").id, fun = ledger.category("Fun").id;
  const YearMonth month{2026, 3};
  // An exception from the body undoes both writes and then reaches the caller. Moves and copies
  // need this, as they change more than one row.
  EXPECT_THROW(ledger.budgets->changeAssignments([&](BudgetWriteScope& scope) {
    scope.setAssignment(food, month, eur(700));
    EXPECT_EQ(scope.assignments(month).at(food), eur(700));  // reads its own write
    scope.setAssignment(fun, month, eur(300));
    throw std::runtime_error("second write failed");
  }),
               std::runtime_error);
  EXPECT_TRUE(ledger.budgets->assignments(month).empty());
}

TEST(BudgetEngine, CopyWritesEveryAssignmentOfTheSourceMonth) {
  Ledger ledger;
  const Uuid a = ledger.category("A").id, b = ledger.category("B").id;
  const Uuid c = ledger.category("C").id, d = ledger.category("D").id;
  const YearMonth may{2026, 5}, june{2026, 6};
  ledger.engine.assign(eur(100), a, may);
  ledger.engine.assign(eur(-200), b, may);
  // A dollar assignment is copied as it stands, without the currency check that assigning through
  // the engine makes.
  ledger.budgets->setAssignment(c, may, Money(300, USD));
  // June already has an amount for the first category, which the copy replaces, and one for the
  // fourth, which May lacks and the copy therefore leaves alone.
  ledger.engine.assign(eur(999), a, june);
  ledger.engine.assign(eur(400), d, june);

  // The result counts the rows of the source month, replaced ones included.
  EXPECT_EQ(ledger.engine.copyAssignments(may, june), 3);
  EXPECT_EQ(ledger.budgets->assignments(june),
            (std::unordered_map<Uuid, Money>{
                {a, eur(100)}, {b, eur(-200)}, {c, Money(300, USD)}, {d, eur(400)}}));
  EXPECT_EQ(ledger.engine.copyAssignments({2026, 1}, june), 0);
  // Copying a month onto itself counts its three rows and loses none of them.
  EXPECT_EQ(ledger.engine.copyAssignments(may, may), 3);
  EXPECT_EQ(ledger.budgets->assignments(may).size(), 3u);
}

}  // namespace
}  // namespace budget_engine_test
}  // namespace coffer
