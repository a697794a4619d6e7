/*
 * Builds a repeatable example ledger from tables of constants and a seeded generator, saving
 * records one by one through the repositories. populate() checks the month count and hands over to
 * a Build that lives for that one call. Its run() lists the months, then saves accounts,
 * categories and payees, keeping them in memory so that writeMonth() can find accounts by position
 * and the rest by name. Payees look up their default category among the saved ones, so they come
 * after the categories. One generator serves the whole run, so adding or reordering a draw can
 * change every figure after it; IDs come from outside those draws.
 */
#include "services/demo/demo_data.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/accounts/account.h"
#include "core/categories/category.h"
#include "core/categories/payee.h"
#include "core/ledger/ledger_transaction.h"
#include "core/money/money.h"
#include "core/support/uuid.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_budget_repository.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_payee_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "services/demo/seeded_generator.h"

namespace coffer {

namespace {

// One parent category and its children. The views refer to string literals, so they stay valid for
// as long as the program runs.
struct CategoryGroup {
  std::string_view name;
  std::vector<std::string_view> children;
};

// The child names are the keys by which the spending, bill and budget tables reach their
// categories. A child renamed here has to be renamed there too, or its rows are passed over
// without an error.
const std::vector<CategoryGroup>& categoryGroups() {
  static const std::vector<CategoryGroup> groups{
      {"Food", {"Groceries", "Restaurants", "Coffee"}},
      {"Home", {"Rent", "Utilities", "Internet"}},
      {"Transport", {"Fuel", "Public transport", "Parking"}},
      {"Lifestyle", {"Subscriptions", "Entertainment", "Shopping", "Health"}},
  };
  return groups;
}

// A name the table lacks gets a general symbol. The array's stated size has to follow the number
// of rows: too small does not compile, too large leaves empty pairs at the end.
std::string categorySymbol(std::string_view name) {
  static const std::array<std::pair<std::string_view, std::string_view>, 19> symbols{{
      {"Food", "fork.knife"},
      {"Groceries", "cart"},
      {"Restaurants", "fork.knife"},
      {"Coffee", "cup.and.saucer"},
      {"Home", "house"},
      {"Rent", "key"},
      {"Utilities", "bolt"},
      {"Internet", "wifi"},
      {"Transport", "car"},
      {"Fuel", "fuelpump"},
      {"Public transport", "tram"},
      {"Parking", "parkingsign"},
      {"Lifestyle", "sparkles"},
      {"Subscriptions", "repeat"},
      {"Entertainment", "film"},
      {"Shopping", "bag"},
      {"Health", "heart"},
      {"Salary", "briefcase"},
      {"Freelance", "laptopcomputer"},
  }};
  for (const auto& [category, symbol] : symbols) {
    if (category == name) return std::string(symbol);
  }
  return "circle.fill";
}

// A payee visited `timesAMonth` times a month; `base` is the amount in minor units before
// writeMonth() varies it by a percentage.
struct Spending {
  std::string_view payee;
  std::string_view category;
  std::int64_t base;
  std::int64_t timesAMonth;
  // A subscription: charged its base amount on this day of every month;
  // 0 for a varied amount on any day.
  std::int64_t day = 0;
};

// Row order and visit counts fix the order of the draws. The counts add up to 25 visits of three
// draws each, so this table takes 75 draws a month. A row added at the end leaves the rows before
// it alone in the first month but still shifts the months after.
constexpr std::array<Spending, 11> kEverydaySpending{{
    {"Mercadona", "Groceries", 4200, 5},
    {"Lidl", "Groceries", 2800, 2},
    {"Bar Nou", "Restaurants", 2400, 3},
    {"Cafe Cometa", "Coffee", 380, 8},
    {"Repsol", "Fuel", 6500, 1},
    {"TMB", "Public transport", 2040, 1},
    {"Netflix", "Subscriptions", 1399, 1, 15},
    {"Spotify", "Subscriptions", 1099, 1, 18},
    {"Zara", "Shopping", 4900, 1},
    {"Farmacia Gran Via", "Health", 1850, 1},
    {"Cinemes Velmar", "Entertainment", 1050, 1},
}};

// A fixed charge that takes no draws, so bills can be added or changed without altering the varied
// amounts.
struct Bill {
  std::string_view payee;
  std::string_view category;
  std::int64_t amount;
  std::int64_t day;
};

constexpr std::array<Bill, 3> kMonthlyBills{{
    {"Barcelona Lettings", "Rent", 95000, 1},
    {"Endesa", "Utilities", 7400, 8},
    {"Movistar", "Internet", 3990, 12},
}};

constexpr std::array<std::string_view, 2> kIncomePayees{"Acme Analytics SL", "Client: Tera Studio"};

// Assigned again in every month, in minor units. The rows cover all 13 child expense categories
// and add up to 186000, below the monthly salary of 265000. Parking has a budget but no spending
// row.
constexpr std::array<std::pair<std::string_view, std::int64_t>, 13> kMonthlyBudgets{{
    {"Groceries", 32000},
    {"Restaurants", 12000},
    {"Coffee", 4000},
    {"Rent", 95000},
    {"Utilities", 8000},
    {"Internet", 4000},
    {"Fuel", 8000},
    {"Public transport", 2500},
    {"Parking", 1500},
    {"Subscriptions", 3000},
    {"Entertainment", 5000},
    {"Shopping", 8000},
    {"Health", 3000},
}};

// The working state of one build.
class Build {
 public:
  Build(const DemoData& data, const AppDatabase& database, std::uint64_t seed)
      : data(data),
        generator(seed),
        accountsRepository(database),
        categoriesRepository(database),
        payeesRepository(database),
        transactions(database),
        budgets(database) {}

  // Works through the months from oldest to newest. The returned transaction count covers only
  // what save() let through; without a `today`, a month adds 32, or 33 when it has a freelance
  // invoice.
  DemoData::Summary run() {
    // Counts back from the end month: three months ending in June have the offsets -2, -1 and 0,
    // giving April, May and June.
    for (std::int64_t i = 0; i < data.monthCount; ++i) {
      months.push_back(data.endMonth.addingMonths(-(data.monthCount - 1 - i)));
    }
    saveAccounts();
    saveCategories();
    savePayees();
    for (const YearMonth& month : months) writeMonth(month);
    return {.accounts = static_cast<std::int64_t>(accounts.size()),
            .categories = static_cast<std::int64_t>(categories.size()),
            .payees = static_cast<std::int64_t>(payees.size()),
            .transactions = written,
            .months = static_cast<std::int64_t>(months.size())};
  }

 private:
  Money money(std::int64_t minor) const { return Money(minor, data.currency); }

  // writeMonth() relies on the row order: checking is accounts[0], savings [1], cash [2] and the
  // credit card [3], so new accounts belong at the end. The card's negative opening balance is
  // money owed.
  void saveAccounts() {
    struct Row {
      std::string_view name;
      AccountType type;
      std::int64_t opening;
    };
    // Savings holds more than the example's purchases of holdings draw from it.
    const std::array<Row, 5> rows{{{"Checking", AccountType::checking, 180000},
                                   {"Savings", AccountType::savings, 1640000},
                                   {"Cash", AccountType::cash, 30000},
                                   {"Visa Credit", AccountType::creditCard, -42000},
                                   {"Brokerage", AccountType::investment, 1240000}}};
    // Accounts open on the first day of the oldest month, so no transaction of the build is dated
    // before them.
    const YearMonth first = months.front();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      Account account{.id = Uuid::timeOrdered(),
                      .name = std::string(rows[i].name),
                      .type = rows[i].type,
                      .currency = data.currency,
                      .openingBalance = money(rows[i].opening),
                      .openingDate = CalendarDate{first.year, first.month, 1},
                      .colorIndex = static_cast<std::int64_t>(i),
                      .sortOrder = static_cast<std::int64_t>(i)};
      accountsRepository.save(account);
      accounts.push_back(account);
    }
  }

  // Parents, children and income categories share one table keyed by name, so their names have to
  // differ: a second use of a name would replace the first entry and lower the count in the
  // summary.
  void saveCategory(const Category& category) {
    categoriesRepository.saveCategory(category);
    categories[category.name] = category;
  }

  void saveCategories() {
    // One running number orders parents and children alike: Food is 0, Groceries 1, Home 4, Rent
    // 5, and the two income categories end the list at 17 and 18.
    std::int64_t counter = 0;
    for (const CategoryGroup& group : categoryGroups()) {
      Category parent{.id = Uuid::timeOrdered(),
                      .name = std::string(group.name),
                      .kind = CategoryKind::expense,
                      .colorIndex = counter,
                      .symbolName = categorySymbol(group.name),
                      .sortOrder = counter,
                      .rollsOver = true};
      // Saved ahead of its children because they carry its ID.
      saveCategory(parent);
      ++counter;
      for (std::string_view child : group.children) {
        // Child colours repeat after ten, so Shopping, at 15, gets colour 5. Rent is the one
        // category that does not roll over; its budget of 95000 equals its bill.
        saveCategory(Category{.id = Uuid::timeOrdered(),
                              .parentID = parent.id,
                              .name = std::string(child),
                              .kind = CategoryKind::expense,
                              .colorIndex = counter % 10,
                              .symbolName = categorySymbol(child),
                              .sortOrder = counter,
                              .rollsOver = child != "Rent"});
        ++counter;
      }
    }
    for (auto [name, colour] : {std::pair<std::string_view, std::int64_t>{"Salary", 6},
                                std::pair<std::string_view, std::int64_t>{"Freelance", 7}}) {
      saveCategory(Category{.id = Uuid::timeOrdered(),
                            .name = std::string(name),
                            .kind = CategoryKind::income,
                            .colorIndex = colour,
                            .symbolName = categorySymbol(name),
                            .sortOrder = counter,
                            .rollsOver = true});
      ++counter;
    }
  }

  // The set keeps each name once, however many rows use it, and is walked in sorted order, so
  // payees are saved by name and not in table order.
  void savePayees() {
    std::set<std::string_view> names(kIncomePayees.begin(), kIncomePayees.end());
    for (const Spending& row : kEverydaySpending) names.insert(row.payee);
    for (const Bill& row : kMonthlyBills) names.insert(row.payee);
    for (std::string_view name : names) {
      std::optional<std::string_view> defaultCategory;
      // Spending rows are searched before bills, so a payee in both would get its spending
      // category. The income payees are in neither table and stay without a default.
      auto spending = std::find_if(kEverydaySpending.begin(), kEverydaySpending.end(),
                                   [&](const Spending& row) { return row.payee == name; });
      if (spending != kEverydaySpending.end()) {
        defaultCategory = spending->category;
      } else {
        auto bill = std::find_if(kMonthlyBills.begin(), kMonthlyBills.end(),
                                 [&](const Bill& row) { return row.payee == name; });
        if (bill != kMonthlyBills.end()) defaultCategory = bill->category;
      }
      Payee payee{.id = Uuid::timeOrdered(),
                  .name = std::string(name),
                  .defaultCategoryID =
                      defaultCategory ? categoryID(categories, *defaultCategory) : std::nullopt};
      payeesRepository.savePayee(payee);
      payees[payee.name] = payee;
    }
  }

  std::optional<Uuid> payeeID(std::string_view name) const {
    if (auto found = payee(payees, name)) return found->id;
    return std::nullopt;
  }

  // A transaction dated after today is drawn all the same but not written.
  void save(const LedgerTransaction& transaction) {
    // The comparison is strict: a transaction dated today is still written.
    if (data.today && transaction.date > *data.today) return;
    transactions.save(transaction);
    ++written;
  }

  // Writes income, bills, everyday spending, transfers, one split purchase and the budget, in that
  // order. Only the freelance invoice and the everyday spending use the generator.
  void writeMonth(const YearMonth& month) {
    const std::int64_t daysInMonth = CalendarDate::daysInMonth(month.year, month.month);
    // Clamps to the last day of the month: 31 would become 30 in April. The fixed days used below
    // go no higher than 26.
    auto day = [&](std::int64_t d) {
      return CalendarDate{month.year, month.month, std::min(d, daysInMonth)};
    };
    const Uuid checking = accounts[0].id;
    constexpr auto cleared = TransactionStatus::cleared;

    if (auto salary = categoryID(categories, "Salary")) {
      save(LedgerTransaction::income(Uuid::timeOrdered(), day(25), checking, *salary, money(265000),
                                     payeeID("Acme Analytics SL"), "Monthly salary", cleared));
    }
    if (nextSeededRandom(generator, std::int64_t{3}) == 0) {
      // Drawn before the category is looked up, so a missing category would not shift the later
      // draws. A draw of 12345 makes an invoice of 52345.
      const std::int64_t x = nextSeededRandom(generator, std::int64_t{50001});
      if (auto freelance = categoryID(categories, "Freelance")) {
        save(LedgerTransaction::income(Uuid::timeOrdered(), day(14), checking, *freelance,
                                       money(40000 + x), payeeID("Client: Tera Studio"), "Invoice",
                                       cleared));
      }
    }
    for (const Bill& bill : kMonthlyBills) {
      auto category = categoryID(categories, bill.category);
      if (!category) continue;
      save(LedgerTransaction::expense(Uuid::timeOrdered(), day(bill.day), checking, *category,
                                      money(bill.amount), payeeID(bill.payee), std::nullopt,
                                      cleared));
    }
    for (const Spending& row : kEverydaySpending) {
      auto category = categoryID(categories, row.category);
      if (!category) continue;
      for (std::int64_t visit = 0; visit < row.timesAMonth; ++visit) {
        // Drawn for a subscription too, so the rows after keep their draws.
        std::int64_t d0 = nextSeededRandom(generator, std::int64_t{28});
        // The percentage added to the base. A draw of 40 gives 15, so 4200 becomes 4830; a draw of
        // 0 gives -25, so 4200 becomes 3150. The division drops fractions towards zero.
        const std::int64_t spread = nextSeededRandom(generator, std::int64_t{61}) - 25;
        std::int64_t amount = row.base + row.base * spread / 100;
        // Keeps a varied amount from falling below 100, whatever base a row has.
        if (amount < 101) amount = 100;
        // d0 counts from 0 while day() counts from 1, so a subscription charged on the 15th is
        // held as 14 here and gets its 1 back below.
        if (row.day != 0) {
          d0 = row.day - 1;
          amount = row.base;
        }
        // Chooses the paying account: up to 4 is checking, 5 to 8 the credit card, anything higher
        // cash.
        const std::int64_t pick = nextSeededRandom(generator, std::int64_t{10});
        const Uuid account = pick <= 4   ? accounts[0].id
                             : pick <= 8 ? accounts[3].id
                                         : accounts[2].id;
        // A d0 of 20 is the 21st, so everyday spending from that day on is pending in the last
        // month. Subscriptions, on the 15th and 18th, stay cleared.
        const auto status =
            month == data.endMonth && d0 >= 20 ? TransactionStatus::pending : cleared;
        save(LedgerTransaction::expense(Uuid::timeOrdered(), day(d0 + 1), account, *category,
                                        money(amount), payeeID(row.payee), std::nullopt, status));
      }
    }
    save(LedgerTransaction::transfer(Uuid::timeOrdered(), day(3), checking, accounts[2].id,
                                     money(20000), "ATM withdrawal", cleared));
    save(LedgerTransaction::transfer(Uuid::timeOrdered(), day(26), checking, accounts[1].id,
                                     money(40000), "Monthly saving", cleared));
    auto groceries = categoryID(categories, "Groceries");
    auto shopping = categoryID(categories, "Shopping");
    if (groceries && shopping) {
      // The parts, 5390 and 3250, add up to the total of 8640; change them together.
      save(LedgerTransaction::splitExpense(Uuid::timeOrdered(), day(17), checking, money(8640),
                                           {{*groceries, money(5390)}, {*shopping, money(3250)}},
                                           payeeID("Mercadona"), "Weekly shop plus homeware",
                                           cleared));
    }
    // Assignments do not pass through save(), so they are written even for a month after `today`
    // and are not in the transaction count. BudgetEngine leaves out assignments in another
    // currency than its own, so its currency has to match the ledger's for these to show.
    for (const auto& [name, amount] : kMonthlyBudgets) {
      if (auto category = categoryID(categories, name)) {
        budgets.setAssignment(*category, month, money(amount));
      }
    }
  }

  // A reference, so the DemoData has to outlive the Build.
  const DemoData& data;
  SeededGenerator generator;
  SqlAccountRepository accountsRepository;
  SqlCategoryRepository categoriesRepository;
  SqlPayeeRepository payeesRepository;
  SqlTransactionRepository transactions;
  SqlBudgetRepository budgets;

  std::vector<YearMonth> months;
  std::vector<Account> accounts;
  NameTable<Category> categories;
  NameTable<Payee> payees;
  std::int64_t written = 0;
};

}  // namespace

// The check has to come first because saveAccounts() calls months.front(), which is undefined for
// an empty vector.
DemoData::Summary DemoData::populate(const AppDatabase& database, std::uint64_t seed) const {
  if (monthCount < 1) throw std::invalid_argument("the example needs at least one month");
  return Build(*this, database, seed).run();
}

}  // namespace coffer
