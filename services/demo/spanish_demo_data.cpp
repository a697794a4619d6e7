/*
 * Writes a Spanish ledger month by month from fixed tables and a seeded stream of draws.
 * SpanishBuild first saves accounts, categories, payees and products and keeps them by name, then
 * each month looks them up to write income, bills, everyday spending, supermarket receipts and
 * transfers. Dates after `today` are left out. All draws come from one generator, so the order of
 * the calls is part of the result: adding, removing or moving a draw changes the values that
 * follow it.
 */
#include "services/demo/spanish_demo_data.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "core/categories/tag.h"
#include "core/money/money.h"
#include "core/support/unicode_text.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_payee_repository.h"
#include "db/repositories/sql_product_repository.h"
#include "db/repositories/sql_receipt_line_repository.h"
#include "db/repositories/sql_tag_repository.h"

namespace coffer {

namespace {

using PriceEntry = SpanishDemoData::PriceEntry;

// A parent is given by name and must have its own row further up, because writeSetUp resolves it
// against the categories saved so far. A child placed above its parent would be saved without one.
struct CategoryRow {
  std::string_view name;
  std::optional<std::string_view> parent;
  CategoryKind kind;
  std::string_view symbol;
};

// Every expense, assignment and commitment names a category without
// categories below it: the budget counts only those.
constexpr std::array<CategoryRow, 24> kCategories{{
    {"Comida", std::nullopt, CategoryKind::expense, "fork.knife"},
    {"Supermercado", "Comida", CategoryKind::expense, "cart"},
    {"Restaurantes", "Comida", CategoryKind::expense, "fork.knife"},
    {"Cafés", "Comida", CategoryKind::expense, "cup.and.saucer"},
    {"Casa", std::nullopt, CategoryKind::expense, "house"},
    {"Alquiler", "Casa", CategoryKind::expense, "key"},
    {"Luz y agua", "Casa", CategoryKind::expense, "bolt"},
    {"Internet", "Casa", CategoryKind::expense, "wifi"},
    {"Transporte", std::nullopt, CategoryKind::expense, "car"},
    {"Gasolina", "Transporte", CategoryKind::expense, "fuelpump"},
    {"Transporte público", "Transporte", CategoryKind::expense, "tram"},
    {"Taxi", "Transporte", CategoryKind::expense, "car"},
    {"Coche", "Transporte", CategoryKind::expense, "wrench.and.screwdriver"},
    {"Ocio", std::nullopt, CategoryKind::expense, "sparkles"},
    {"Suscripciones", "Ocio", CategoryKind::expense, "repeat"},
    {"Cine", "Ocio", CategoryKind::expense, "film"},
    {"Viajes", "Ocio", CategoryKind::expense, "airplane"},
    {"Salidas", "Ocio", CategoryKind::expense, "music.note"},
    {"Compras", std::nullopt, CategoryKind::expense, "bag"},
    {"Ropa", "Compras", CategoryKind::expense, "tshirt"},
    {"Farmacia", "Compras", CategoryKind::expense, "heart"},
    {"Compras online", "Compras", CategoryKind::expense, "shippingbox"},
    {"Nómina", std::nullopt, CategoryKind::income, "briefcase"},
    {"Freelance", std::nullopt, CategoryKind::income, "laptopcomputer"},
}};

// `base` is in minor units and `visits` is the number of attempts per month. writeMonth varies the
// amount around the base and drops visits dated after today.
struct SpanishSpending {
  std::string_view payee;
  std::string_view category;
  std::int64_t base;
  std::int64_t visits;
};

constexpr std::array<SpanishSpending, 11> kSpanishEverydaySpending{{
    {"Bar Quelmo", "Restaurantes", 1800, 4},
    {"La Tagliatella", "Restaurantes", 4200, 1},
    {"Starbucks", "Cafés", 520, 5},
    {"Cafetería Central", "Cafés", 280, 6},
    {"Repsol", "Gasolina", 6000, 2},
    {"Metro de Madrid", "Transporte público", 2150, 1},
    {"Cabify", "Taxi", 1400, 2},
    {"Zara", "Ropa", 3990, 1},
    {"Farmacia Ulbera", "Farmacia", 1250, 1},
    {"Cines Yelmo", "Cine", 900, 1},
    {"Amazon", "Compras online", 2700, 2},
}};

// A fixed amount in minor units, due once a month on `day`. No draw is involved, so changing these
// rows leaves the random stream alone.
struct SpanishBill {
  std::string_view payee;
  std::string_view category;
  std::int64_t amount;
  std::int64_t day;
};

constexpr std::array<SpanishBill, 6> kBills{{
    {"Inmobiliaria Sol", "Alquiler", 90000, 1},
    {"Endesa", "Luz y agua", 6800, 6},
    {"Canal de Orvena II", "Luz y agua", 2400, 9},
    {"Movistar", "Internet", 4500, 12},
    {"Netflix", "Suscripciones", 1399, 15},
    {"Spotify", "Suscripciones", 1099, 18},
}};

// `priceIndex` is a percentage of the list price: at 88, a base price of 105 becomes 92 after
// integer division, before the random variation in basketLines.
struct Supermarket {
  std::string_view chain;
  std::int64_t visits;
  std::int64_t priceIndex;
};

constexpr std::array<Supermarket, 4> kSupermarkets{{
    {"Mercadona", 4, 100},
    {"Aldi", 2, 88},
    {"Lidl", 2, 91},
    {"Carrefour", 1, 108},
}};

// Sold by weight, with the price in minor units per kilogram. These names are absent from the
// grocery price list, so writeSetUp can join both lists without saving a product twice.
struct WeighedItem {
  std::string_view name;
  std::int64_t pricePerKilogram;
};

constexpr std::array<WeighedItem, 2> kWeighedItems{{{"Salmón", 1799}, {"Pechuga de pollo", 619}}};

// Payees that the income and flight code names directly and no table above contains. Without them
// here payeeID() would find nothing and those transactions would have no payee.
constexpr std::array<std::string_view, 3> kOtherPayees{"Acme Consulting SL", "Estudio Norte",
                                                       "Iberia"};
constexpr std::int64_t kCouponMinor = 50;
constexpr std::string_view kCouponText = "DESCUENTO CUPON";

// The working state of one build.
class SpanishBuild {
 public:
  // Keeps a reference to `data`, which must therefore outlive the build; populate() meets this by
  // running the build within one expression.
  SpanishBuild(const SpanishDemoData& data, const AppDatabase& database, std::uint64_t seed)
      : data(data),
        database(database),
        generator(seed),
        ledger{.transactions = SqlTransactionRepository(database)},
        receiptLines(database),
        tags(database) {}

  SpanishDemoData::Summary run() {
    const YearMonth current = YearMonth::of(data.today);
    // Oldest month first, ending with the current one: for 15 months the offsets run from -14 to
    // 0.
    for (std::int64_t i = 0; i < data.monthCount; ++i) {
      months.push_back(current.addingMonths(-(data.monthCount - 1 - i)));
    }
    // Has to come before the months, which find accounts by index and everything else by name.
    writeSetUp();
    for (const YearMonth& month : months) writeMonth(month);
    SpanishDemoData::Places places{.checking = checking(),
                                   .card = card(),
                                   .category = ledger.categories,
                                   .payee = ledger.payees};
    // Runs last, when all accounts, categories and payees exist. The number it returns is added to
    // the count, as these transactions do not pass through save().
    const std::int64_t extras = data.addExtras(places, months, database);
    return {.transactions = ledger.transactionsWritten + extras,
            .receiptLines = receiptLinesWritten,
            .months = static_cast<std::int64_t>(months.size())};
  }

 private:
  // The four accessors rely on the order in which writeSetUp fills `accounts`, and are valid only
  // after it has done so.
  const Account& checking() const { return accounts[0]; }
  const Account& savings() const { return accounts[1]; }
  const Account& cash() const { return accounts[2]; }
  const Account& card() const { return accounts[3]; }
  Money money(std::int64_t minor) const { return Money(minor, data.currency); }
  std::int64_t draw(std::int64_t bound) { return nextSeededRandom(generator, bound); }
  bool isDue(const CalendarDate& date) const { return date <= data.today; }
  // Three days is the turning point: with today the 10th, the 7th is cleared and the 8th still
  // pending. recordExpense applies the same rule, so the two should change together.
  TransactionStatus statusByAge(const CalendarDate& date) const {
    return date.days(data.today) >= 3 ? TransactionStatus::cleared : TransactionStatus::pending;
  }
  std::optional<Uuid> payeeID(std::string_view name) const {
    if (auto found = payee(ledger.payees, name)) return found->id;
    return std::nullopt;
  }

  void writeSetUp() {
    // The first day of the oldest month, so nothing writeMonth saves is dated before its account
    // opened.
    const CalendarDate opening{months.front().year, months.front().month, 1};
    SqlAccountRepository accountsRepository(database);
    auto account = [&](std::string_view name, AccountType type, std::int64_t opening_,
                       std::int64_t position) {
      return Account{.id = Uuid::timeOrdered(),
                     .name = std::string(name),
                     .type = std::move(type),
                     .currency = data.currency,
                     .openingBalance = money(opening_),
                     .openingDate = opening,
                     .colorIndex = position,
                     .sortOrder = position};
    };
    accounts.push_back(account("Cuenta BBVA", AccountType::checking, 250000, 0));
    accounts.push_back(account("Ahorro", AccountType::savings, 800000, 1));
    accounts.push_back(account("Efectivo", AccountType::cash, 20000, 2));
    accounts.push_back(account("Tarjeta Visa", AccountType::creditCard, 0, 3));
    // Set before the loop below saves the accounts; the other three carry no card terms.
    accounts[3].cardTerms = CreditCardTerms{.creditLimit = money(300000),
                                            .statementDay = 25,
                                            .paymentDueDay = 5,
                                            .minimumPayment = money(3000)};
    for (const Account& each : accounts) accountsRepository.save(each);

    SqlCategoryRepository categories(database);
    std::int64_t n = 0;
    for (const CategoryRow& row : kCategories) {
      const bool income = row.kind == CategoryKind::income;
      // `n` is the row number and serves as sort order and, modulo 10, as colour: "Salidas" is row
      // 17 and gets 7. The two income categories have colours of their own, 6 and 7.
      Category category{
          .id = Uuid::timeOrdered(),
          .parentID = row.parent ? categoryID(ledger.categories, *row.parent) : std::nullopt,
          .name = std::string(row.name),
          .kind = row.kind,
          .colorIndex = income ? (row.name == "Nómina" ? 6 : 7) : n % 10,
          .symbolName = std::string(row.symbol),
          .sortOrder = n,
          .isArchived = false,
          .rollsOver = true};
      categories.saveCategory(category);
      // Stored under its name at once, so that later rows can find it as their parent.
      ledger.categories[category.name] = category;
      ++n;
    }

    SqlPayeeRepository payees(database);
    // Payee names must differ across the tables. A repeated name would be saved as a second payee,
    // and the map would keep just the later one.
    auto savePayee = [&](std::string_view name) {
      Payee saved{.id = Uuid::timeOrdered(), .name = std::string(name)};
      payees.savePayee(saved);
      ledger.payees[saved.name] = saved;
    };
    for (const SpanishSpending& row : kSpanishEverydaySpending) savePayee(row.payee);
    for (const SpanishBill& row : kBills) savePayee(row.payee);
    for (const Supermarket& row : kSupermarkets) savePayee(row.chain);
    for (std::string_view name : kOtherPayees) savePayee(name);

    SqlProductRepository productsRepository(database);
    // Holds views, not copies. They stay valid because the price list is a function-local static
    // and the weighed items are constants.
    std::vector<std::string_view> productNames;
    for (const PriceEntry& entry : SpanishDemoData::groceryPriceList()) {
      productNames.push_back(entry.name);
    }
    for (const WeighedItem& item : kWeighedItems) productNames.push_back(item.name);
    const std::optional<Uuid> supermarket = categoryID(ledger.categories, "Supermercado");
    for (std::string_view name : productNames) {
      Product saved{
          .id = Uuid::timeOrdered(), .name = std::string(name), .defaultCategoryID = supermarket};
      productsRepository.saveProduct(saved);
      products[saved.name] = saved;
    }

    // The tag that the August flight in writeMonth refers to by name.
    tags.saveTag(Tag{.id = Uuid::timeOrdered(), .name = "vacaciones", .colorIndex = 4});
  }

  // Saves and counts one transaction. recordExpense does its own saving and counting, so its
  // result must not be passed here as well.
  void save(const LedgerTransaction& transaction) {
    ledger.transactions.save(transaction);
    ++ledger.transactionsWritten;
  }

  void writeMonth(const YearMonth& month) {
    const std::int64_t daysInMonth = CalendarDate::daysInMonth(month.year, month.month);
    // Clamps to the length of the month: day(29) is the 28th in a February of 28 days, instead of
    // an invalid date.
    auto day = [&](std::int64_t d) {
      return CalendarDate{month.year, month.month, std::min(d, daysInMonth)};
    };

    if (auto salary = categoryID(ledger.categories, "Nómina"); salary && isDue(day(28))) {
      save(LedgerTransaction::income(Uuid::timeOrdered(), day(28), checking().id, *salary,
                                     money(245000), payeeID("Acme Consulting SL"), std::nullopt,
                                     TransactionStatus::cleared));
    }

    // About one month in three has freelance income, from 30000 to 80000. The amount is drawn only
    // if the 14th is due, so `today` can affect how many draws the current month uses.
    if (draw(3) == 0) {
      auto freelance = categoryID(ledger.categories, "Freelance");
      if (freelance && isDue(day(14))) {
        const std::int64_t amount = 30000 + draw(50001);
        save(LedgerTransaction::income(Uuid::timeOrdered(), day(14), checking().id, *freelance,
                                       money(amount), payeeID("Estudio Norte"), std::nullopt,
                                       TransactionStatus::cleared));
      }
    }

    for (const SpanishBill& bill : kBills) {
      auto category = categoryID(ledger.categories, bill.category);
      if (!category || !isDue(day(bill.day))) continue;
      // Subscriptions go on the card, the remaining bills on the checking account.
      const Uuid& account = bill.category == "Suscripciones" ? card().id : checking().id;
      save(LedgerTransaction::expense(Uuid::timeOrdered(), day(bill.day), account, *category,
                                      money(bill.amount), payeeID(bill.payee), std::nullopt,
                                      statusByAge(day(bill.day))));
    }

    // The card is listed twice, so it gets about half of the visits, and checking and cash about a
    // quarter each.
    const std::array<const Account*, 4> visitAccounts{&checking(), &card(), &card(), &cash()};
    for (const SpanishSpending& row : kSpanishEverydaySpending) {
      for (std::int64_t visit = 0; visit < row.visits; ++visit) {
        // The draw gives -25 to +35 percent of the base: 1800 ranges from 1350 to 2430. The floor
        // of 100 below is not reached with the present table, whose smallest base, 280, can fall
        // to 210.
        std::int64_t amount = row.base + (draw(61) - 25) * row.base / 100;
        if (amount < 100) amount = 100;
        const Account& account = *visitAccounts[static_cast<std::size_t>(draw(4))];
        const std::int64_t visitDay = 1 + draw(28);
        // Account and day are drawn before this call turns down a date after today, so a dropped
        // visit uses the stream just as a kept one does.
        data.recordExpense(amount, day(visitDay), row.category, row.payee, account.id, ledger);
      }
    }

    // One flight each August, between 18000 and 26000. The amount is drawn even if the 2nd is not
    // due yet.
    if (month.month == 8) {
      const std::int64_t amount = 18000 + draw(8001);
      auto travel = categoryID(ledger.categories, "Viajes");
      if (travel && isDue(day(2))) {
        LedgerTransaction flight = LedgerTransaction::expense(
            Uuid::timeOrdered(), day(2), card().id, *travel, money(amount), payeeID("Iberia"),
            std::nullopt, statusByAge(day(2)));
        save(flight);
        // Comes after the save, since the tag is attached through the flight's id.
        tags.setTags({"vacaciones"}, flight.id);
      }
    }

    for (const Supermarket& supermarket : kSupermarkets) {
      for (std::int64_t visit = 0; visit < supermarket.visits; ++visit) {
        visitSupermarket(supermarket, month, daysInMonth);
      }
    }

    // The month's last step: if the 3rd is still ahead, so is the 29th, and returning skips both
    // transfers.
    if (!isDue(day(3))) return;
    save(LedgerTransaction::transfer(Uuid::timeOrdered(), day(3), checking().id, cash().id,
                                     money(15000), std::nullopt, TransactionStatus::cleared));
    if (isDue(day(29))) {
      save(LedgerTransaction::transfer(Uuid::timeOrdered(), day(29), checking().id, savings().id,
                                       money(50000), std::nullopt, TransactionStatus::cleared));
    }
  }

  void visitSupermarket(const Supermarket& supermarket, const YearMonth& month,
                        std::int64_t daysInMonth) {
    auto shelf = category(ledger.categories, "Supermercado");
    if (!shelf) return;
    // A visit dated after today ends after this single draw, so the current month uses fewer draws
    // than a complete one.
    const CalendarDate date{month.year, month.month, std::min(1 + draw(28), daysInMonth)};
    if (!isDue(date)) return;

    // A copy, because the price list is shared and each visit must start shuffling from the same
    // order.
    std::vector<PriceEntry> shuffled = SpanishDemoData::groceryPriceList();
    seededShuffle(shuffled, generator);
    // Between 4 and 8 different products. The list has 15, so the span taken from its front stays
    // within bounds.
    const auto count = static_cast<std::size_t>(4 + draw(5));
    std::vector<SpanishDemoData::BasketLine> basket = SpanishDemoData::basketLines(
        std::span<const PriceEntry>(shuffled.data(), count), generator, supermarket.priceIndex);

    std::optional<WeighedItem> weighed;
    std::int64_t grams = 0;
    std::int64_t weighedTotal = 0;
    if (supermarket.chain == "Aldi" || supermarket.chain == "Mercadona") {
      // Half of the visits to these two chains include a weighed item of 350 to 900 grams.
      if (draw(2) == 0) {
        weighed = kWeighedItems[static_cast<std::size_t>(draw(2))];
        grams = 350 + draw(551);
        try {
          // The price per kilogram times grams over 1000. If the multiplication throws, the item
          // stays on the receipt with a line total of 0, so the lines and the expense still agree.
          weighedTotal = money(weighed->pricePerKilogram).multiplied(grams, 1000).minorUnits;
        } catch (const MoneyError&) {
          weighedTotal = 0;
        }
      }
    }
    const bool couponChain = supermarket.chain == "Lidl" || supermarket.chain == "Carrefour";
    // Needs six different products; quantities do not count. Coupon chains and weighing chains do
    // not overlap, so a receipt never has both extras.
    const std::int64_t coupon = couponChain && count >= 6 ? kCouponMinor : 0;

    // Adds up the same amounts that the receipt lines carry, so the lines sum to the expense; any
    // new kind of line has to be added here too. A coupon cannot push the total to zero: six
    // products cost at least 10 each, which is 60 against 50.
    std::int64_t total = weighedTotal - coupon;
    for (const SpanishDemoData::BasketLine& line : basket) total += line.quantity * line.unitPrice;
    const Account& account = draw(2) == 0 ? checking() : card();

    auto expense =
        data.recordExpense(total, date, "Supermercado", supermarket.chain, account.id, ledger);
    // The lines below need the expense's id, so without an expense there is no receipt.
    if (!expense) return;

    std::vector<ReceiptLineItem> items;
    for (const SpanishDemoData::BasketLine& line : basket) {
      items.push_back(
          SpanishDemoData::receiptLine(line, expense->id, products, shelf->id, data.currency));
    }
    if (weighed) {
      // Grams are thousandths of a kilogram, so they fit quantityMilli without conversion.
      items.push_back(ReceiptLineItem{.id = Uuid::timeOrdered(),
                                      .transactionID = expense->id,
                                      .receiptID = std::nullopt,
                                      .productID = productID(weighed->name),
                                      .categoryID = shelf->id,
                                      .rawText = text::upperCased(weighed->name),
                                      .quantityMilli = grams,
                                      .quantityUnit = PackageUnit::kilogram,
                                      .unitPrice = money(weighed->pricePerKilogram),
                                      .lineTotal = money(weighedTotal),
                                      .kind = ReceiptLineKind::product});
    }
    if (coupon > 0) {
      // The discount is a line with a negative total and no product or unit price, marked as an
      // adjustment.
      items.push_back(ReceiptLineItem{.id = Uuid::timeOrdered(),
                                      .transactionID = expense->id,
                                      .receiptID = std::nullopt,
                                      .productID = std::nullopt,
                                      .categoryID = shelf->id,
                                      .rawText = std::string(kCouponText),
                                      .quantityMilli = 1000,
                                      .quantityUnit = std::nullopt,
                                      .unitPrice = std::nullopt,
                                      .lineTotal = money(-coupon),
                                      .kind = ReceiptLineKind::adjustment});
    }
    receiptLines.saveLines(items, expense->id);
    receiptLinesWritten += static_cast<std::int64_t>(items.size());
  }

  std::optional<Uuid> productID(std::string_view name) const {
    if (auto found = product(products, name)) return found->id;
    return std::nullopt;
  }

  const SpanishDemoData& data;
  AppDatabase database;
  SeededGenerator generator;
  SpanishDemoData::Ledger ledger;
  SqlReceiptLineRepository receiptLines;
  SqlTagRepository tags;

  std::vector<YearMonth> months;
  // "Cuenta BBVA", "Ahorro", "Efectivo", "Tarjeta Visa".
  std::vector<Account> accounts;
  NameTable<Product> products;
  std::int64_t receiptLinesWritten = 0;
};

}  // namespace

// Base prices in minor units, before the chain's index and the random variation. Order matters:
// the shuffle starts from it, so moving an entry changes the baskets a seed produces.
const std::vector<PriceEntry>& SpanishDemoData::groceryPriceList() {
  static const std::vector<PriceEntry> list{
      {"Leche entera", 105},
      {"Pollo", 590},
      {"Huevos", 245},
      {"Pan", 130},
      {"Plátanos", 199},
      {"Tomates", 240},
      {"Aceite de oliva", 890},
      {"Café molido", 420},
      {"Yogur natural", 150},
      {"Arroz", 135},
      {"Pasta", 95},
      {"Queso", 380},
      {"Jamón serrano", 450},
      {"Agua mineral", 60},
      {"Detergente", 650},
  };
  return list;
}

SpanishDemoData::Summary SpanishDemoData::populate(const AppDatabase& database,
                                                   std::uint64_t seed) const {
  // Checked before anything is written; with no months, writeSetUp would call front() on an empty
  // list.
  if (monthCount < 1) throw std::invalid_argument("the example needs at least one month");
  return SpanishBuild(*this, database, seed).run();
}

std::optional<LedgerTransaction> SpanishDemoData::recordExpense(
    std::int64_t amount, const CalendarDate& date, std::string_view categoryName,
    std::string_view payeeName, const Uuid& accountID, Ledger& ledger) const {
  // An empty result means nothing was saved or counted, either because the date is after today or
  // the category is unknown. An unknown payee does not stop the expense, which is then saved
  // without one.
  if (date > today) return std::nullopt;
  auto found = category(ledger.categories, categoryName);
  if (!found) return std::nullopt;
  std::optional<Uuid> payeeID;
  if (auto named = payee(ledger.payees, payeeName)) payeeID = named->id;
  const auto status =
      date.days(today) >= 3 ? TransactionStatus::cleared : TransactionStatus::pending;
  LedgerTransaction transaction =
      LedgerTransaction::expense(Uuid::timeOrdered(), date, accountID, found->id,
                                 Money(amount, currency), payeeID, std::nullopt, status);
  ledger.transactions.save(transaction);
  ++ledger.transactionsWritten;
  return transaction;
}

std::vector<SpanishDemoData::BasketLine> SpanishDemoData::basketLines(
    std::span<const PriceEntry> entries, SeededGenerator& generator, std::int64_t priceIndex) {
  std::vector<BasketLine> lines;
  for (const PriceEntry& entry : entries) {
    // A percentage from 94 to 108, drawn anew for each product. The quantity is drawn after it, so
    // each entry takes its price draw first.
    const std::int64_t factor = 94 + nextSeededRandom(generator, std::int64_t{15});
    // Hundredths of a minor unit. For 105 at index 91 the first division gives 95; a factor of 108
    // makes 10260, so the unit price is 102. Anything under 1000 is raised to the minimum price of
    // 10.
    const std::int64_t scaled = entry.basePrice * priceIndex / 100 * factor;
    const std::int64_t unitPrice = scaled >= 1000 ? scaled / 100 : 10;
    const std::int64_t quantity = 1 + nextSeededRandom(generator, std::int64_t{3});
    lines.push_back({std::string(entry.name), quantity, unitPrice});
  }
  return lines;
}

// Turns a basket line into a product line: two at 95 give a line total of 190. The unit is set
// from a quantity of 2 upwards, and a product missing from the table leaves the line without a
// product id.
ReceiptLineItem SpanishDemoData::receiptLine(const BasketLine& line, const Uuid& transactionID,
                                             const NameTable<Product>& products,
                                             const Uuid& categoryID, const CurrencyCode& currency) {
  std::optional<Uuid> productID;
  if (auto found = product(products, line.product)) productID = found->id;
  return ReceiptLineItem{
      .id = Uuid::timeOrdered(),
      .transactionID = transactionID,
      .receiptID = std::nullopt,
      .productID = productID,
      .categoryID = categoryID,
      .rawText = text::upperCased(line.product),
      .quantityMilli = line.quantity * ReceiptLineItem::unitMilli,
      .quantityUnit = line.quantity >= 2 ? std::optional(PackageUnit::unit) : std::nullopt,
      .unitPrice = Money(line.unitPrice, currency),
      .lineTotal = Money(line.quantity * line.unitPrice, currency),
      .kind = ReceiptLineKind::product};
}

void seededShuffle(std::vector<SpanishDemoData::PriceEntry>& entries, SeededGenerator& generator) {
  const auto n = static_cast<std::int64_t>(entries.size());
  // Fixes one position at a time by swapping in a random entry from position j onwards, so 15
  // entries take 14 bounded draws. The draw is made even when the entry stays in place; lists of
  // zero or one entry draw nothing.
  for (std::int64_t j = 0; j + 1 < n; ++j) {
    const std::int64_t k = j + nextSeededRandom(generator, n - j);
    if (k != j)
      std::swap(entries[static_cast<std::size_t>(j)], entries[static_cast<std::size_t>(k)]);
  }
}

}  // namespace coffer
