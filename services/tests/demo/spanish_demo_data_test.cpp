// The Spanish example ledger written into a real encrypted space.
#include "services/demo/spanish_demo_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "db/access/engine_failure.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"
#include "services/tests/demo/demo_ledger_text.h"

namespace coffer {
namespace spanish_demo_data_test {
namespace {

using Strings = std::vector<std::string>;
const CurrencyCode kEUR("EUR");
constexpr std::uint64_t kSeed = 20260929;

// The last month is the one today falls in: 15 months up to 29 September 2026 begin in July 2025.
// Today also cuts that last month short.
SpanishDemoData example(CalendarDate today, std::int64_t months = 15) {
  return {.currency = kEUR, .today = today, .monthCount = months};
}

class SpanishDemoDataTest : public ::testing::Test {
 protected:
  Strings column(const std::string& sql) { return testing::column(space, sql); }
  testing::TestSpace space{53};
};

TEST_F(SpanishDemoDataTest, FifteenMonthsEndingInSeptember) {
  SpanishDemoData::Summary summary = example({2026, 9, 29}).populate(space.database, kSeed);
  EXPECT_EQ(summary.months, 15);
  EXPECT_EQ(summary.transactions, space.count("SELECT COUNT(*) FROM ledgerTransaction"));
  EXPECT_EQ(summary.receiptLines, space.count("SELECT COUNT(*) FROM receiptLineItem"));
  // At least 540 lines: 15 months with nine supermarket expenses each, and four lines a receipt as
  // the lower bound.
  EXPECT_GT(summary.receiptLines, 15 * 9 * 4 - 1);

  EXPECT_EQ(space.count("SELECT COUNT(*) FROM account"), 4);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM category"), 24);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM product"), 17);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM product WHERE defaultCategoryId IS NULL"), 0);
  // 24 of the set-up and 6 made by the closing items.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM payee"), 30);
  EXPECT_EQ(space.text("SELECT MIN(openingDate) FROM account"), "2025-07-01");
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction WHERE date > '2026-09-29'"), 0);

  // Every month pays the salary on the 28th; the savings go out on the
  // 29th, in February on its last day.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction t JOIN payee p ON p.id ="
                        " t.payeeId WHERE p.name = 'Acme Consulting SL' AND t.date LIKE '%-28'"),
            15);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM entry e JOIN account a ON a.id = e.accountId"
                        " JOIN ledgerTransaction t ON t.id = e.transactionId"
                        " WHERE a.name = 'Ahorro' AND e.amountMinor = 50000"),
            15);
  // February 2026 has 28 days, so the transfer of the 29th moves to the 28th. The account filter
  // keeps that day's salary out of the count.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM entry e JOIN account a ON a.id = e.accountId"
                        " JOIN ledgerTransaction t ON t.id = e.transactionId WHERE a.name ="
                        " 'Ahorro' AND t.date = '2026-02-28'"),
            1);

  // The August flight, paid by card and tagged.
  EXPECT_EQ(column("SELECT t.date || ' ' || a.name || ' ' || g.name FROM ledgerTransaction t"
                   " JOIN payee p ON p.id = t.payeeId JOIN entry e ON e.transactionId = t.id AND"
                   " e.categoryId IS NULL JOIN account a ON a.id = e.accountId"
                   " JOIN transactionTag x ON x.transactionId = t.id JOIN tag g ON g.id = x.tagId"
                   " WHERE p.name = 'Iberia' ORDER BY t.date"),
            (Strings{"2025-08-02 Tarjeta Visa vacaciones", "2026-08-02 Tarjeta Visa vacaciones"}));

  // Each supermarket expense equals its receipt lines, coupon included.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction t JOIN payee p ON p.id ="
                        " t.payeeId WHERE p.name IN ('Mercadona', 'Aldi', 'Lidl', 'Carrefour')"),
            15 * 9);
  // Counts the expenses that disagree, so zero is wanted. The entry with a category is compared,
  // since the account's entry carries the opposite sign and would not match the sum of the lines.
  EXPECT_EQ(space.count(
                "SELECT COUNT(*) FROM entry e WHERE e.categoryId IS NOT NULL AND e.transactionId IN"
                " (SELECT transactionId FROM receiptLineItem) AND e.amountMinor <> (SELECT"
                " SUM(lineTotalMinor) FROM receiptLineItem r WHERE r.transactionId ="
                " e.transactionId)"),
            0);
  // quantityMilli holds thousandths, so 1000, 2000 and 3000 are one to three whole pieces. Other
  // quantities may occur at Mercadona and Aldi, the coupon at Lidl and Carrefour; the query counts
  // lines that break either rule.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM receiptLineItem r JOIN ledgerTransaction t ON"
                        " t.id = r.transactionId JOIN payee p ON p.id = t.payeeId WHERE"
                        " (r.rawText = 'DESCUENTO CUPON' AND p.name NOT IN ('Lidl', 'Carrefour'))"
                        " OR (r.quantityMilli NOT IN (1000, 2000, 3000) AND p.name NOT IN"
                        " ('Mercadona', 'Aldi'))"),
            0);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM receiptLineItem WHERE rawText = 'DESCUENTO CUPON'"
                        " AND (lineTotalMinor <> -50 OR kind <> 'adjustment')"),
            0);
}

TEST_F(SpanishDemoDataTest, ClosingItemsOfTheExample) {
  example({2026, 9, 29}).populate(space.database, kSeed);
  // Rows come in the order written. Gimnasio starts on 20 September, nine days before today, while
  // the other three commitments lie ahead of it.
  EXPECT_EQ(column("SELECT name || ' ' || startDate FROM scheduledTransaction ORDER BY rowid"),
            (Strings{"Alquiler 2026-10-01", "Nómina 2026-10-28", "Seguro del coche 2026-10-15",
                     "Gimnasio 2026-09-20"}));
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction t JOIN payee p ON p.id ="
                        " t.payeeId WHERE p.name = 'HBO Max' AND t.date LIKE '%-20'"),
            11);
  EXPECT_EQ(column("SELECT t.date || ' ' || e.amountMinor FROM ledgerTransaction t JOIN payee p"
                   " ON p.id = t.payeeId JOIN entry e ON e.transactionId = t.id AND e.categoryId"
                   " IS NOT NULL WHERE p.name = 'Disney+' ORDER BY t.date"),
            (Strings{"2026-06-22 899", "2026-07-22 899", "2026-08-22 899", "2026-09-22 1099"}));
  // With today in September, the two one-off expenses lie five and two months back, in April and
  // July.
  EXPECT_EQ(column("SELECT t.date || ' ' || t.memo FROM ledgerTransaction t WHERE t.memo LIKE"
                   " '%dentista' OR t.memo LIKE 'ITV%' ORDER BY t.date"),
            (Strings{"2026-04-07 ITV del coche", "2026-07-11 Revisión del dentista"}));
  // Every month of the example is budgeted, and every category of the
  // envelopes (those without categories below them) spent on is: a month left
  // without a budget would carry its spending over as overspent.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM budgetAssignment WHERE month = '2026-09'"), 17);
  EXPECT_EQ(space.count("SELECT COUNT(DISTINCT month) FROM budgetAssignment"),
            space.count("SELECT COUNT(DISTINCT substr(date, 1, 7)) FROM ledgerTransaction"));
  // Lists the leaf expense categories spent on in a month where they have no assignment. The month
  // is matched as well as the category, so a budget in another month does not hide a gap.
  EXPECT_EQ(
      column("SELECT DISTINCT c.name FROM entry e JOIN category c ON c.id = e.categoryId"
             " JOIN ledgerTransaction t ON t.id = e.transactionId WHERE c.kind = 'expense'"
             " AND NOT EXISTS (SELECT 1 FROM category k WHERE k.parentId = c.id) AND NOT EXISTS"
             " (SELECT 1 FROM budgetAssignment b WHERE b.categoryId = c.id"
             " AND b.month = substr(t.date, 1, 7))"),
      Strings{});
  // The spending cap has no target month and shows a dash; joined with a plain NULL, its whole
  // line would be lost. The amounts are cents: 1500.00 and 20.00.
  EXPECT_EQ(column("SELECT kind || ' ' || amountMinor || ' ' || COALESCE(targetMonth, '-') FROM"
                   " categoryTarget ORDER BY kind"),
            (Strings{"byDate 150000 2027-06", "spendingCap 2000 -"}));
  EXPECT_EQ(space.text("SELECT base || quote || rateMinor || '/' || scale || ' ' || date FROM"
                       " exchangeRate"),
            "USDEUR8620/4 2026-09-27");
  // The statement is that of the 25th of the month before today's, although 25 September has also
  // passed by the 29th.
  EXPECT_EQ(space.text("SELECT r.statementDate FROM reconciliation r JOIN account a ON a.id ="
                       " r.accountId WHERE a.name = 'Tarjeta Visa'"),
            "2026-08-25");
}

TEST_F(SpanishDemoDataTest, TodayEarlyInTheMonth) {
  example({2026, 9, 10}).populate(space.database, kSeed);
  // The filter also names payees that must be missing on 10 September, such as Acme Consulting SL,
  // whose salary comes on the 28th. The left join keeps the transaction without a payee, shown as
  // a dash.
  EXPECT_EQ(column("SELECT t.date || ' ' || COALESCE(p.name, '-') FROM ledgerTransaction t LEFT"
                   " JOIN payee p ON p.id = t.payeeId WHERE t.date >= '2026-09-01' AND (p.name IS"
                   " NULL OR p.name IN ('Acme Consulting SL', 'Estudio Norte', 'Inmobiliaria"
                   " Sol', 'Endesa', 'Canal de Orvena II', 'Movistar', 'Netflix', 'Spotify'))"
                   " ORDER BY t.date"),
            (Strings{"2026-09-01 Inmobiliaria Sol", "2026-09-03 -", "2026-09-06 Endesa",
                     "2026-09-09 Canal de Orvena II"}));
  // A bill two days old is pending, three days old cleared.
  EXPECT_EQ(space.text("SELECT status FROM ledgerTransaction WHERE date = '2026-09-06' AND memo"
                       " IS NULL AND payeeId = (SELECT id FROM payee WHERE name = 'Endesa')"),
            "cleared");
  EXPECT_EQ(space.text("SELECT status FROM ledgerTransaction WHERE date = '2026-09-09' AND"
                       " payeeId = (SELECT id FROM payee WHERE name = 'Canal de Orvena II')"),
            "pending");
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction WHERE date > '2026-09-10'"), 0);
}

// Few months, built before the 22nd of January: no charge of the first
// service, the second one's charges only up to December, the one-off
// expenses and the statement in the previous year.
TEST_F(SpanishDemoDataTest, ClosingItemsInJanuaryWithFewMonths) {
  // Three months up to 20 January 2026 are November, December and January, so the span crosses the
  // turn of the year.
  SpanishDemoData::Summary summary = example({2026, 1, 20}, 3).populate(space.database, kSeed);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction t JOIN payee p ON p.id ="
                        " t.payeeId WHERE p.name = 'HBO Max'"),
            0);
  EXPECT_EQ(column("SELECT t.date || ' ' || e.amountMinor FROM ledgerTransaction t JOIN payee p"
                   " ON p.id = t.payeeId JOIN entry e ON e.transactionId = t.id AND e.categoryId"
                   " IS NOT NULL WHERE p.name = 'Disney+' ORDER BY t.date"),
            (Strings{"2025-11-22 899", "2025-12-22 899"}));
  // Counted back from January, five and two months are August and November 2025. August lies
  // before the first of the three months, and its expense is written all the same.
  EXPECT_EQ(column("SELECT date FROM ledgerTransaction WHERE memo IS NOT NULL ORDER BY date"),
            (Strings{"2025-08-07", "2025-11-11"}));
  EXPECT_EQ(space.text("SELECT statementDate FROM reconciliation"), "2025-12-25");
  EXPECT_EQ(summary.months, 3);
  EXPECT_EQ(summary.transactions, space.count("SELECT COUNT(*) FROM ledgerTransaction"));
}

TEST_F(SpanishDemoDataTest, SameInputsSameLedger) {
  const SpanishDemoData data = example({2026, 3, 15}, 4);
  SpanishDemoData::Summary first = data.populate(space.database, kSeed);
  testing::TestSpace other(54);
  SpanishDemoData::Summary second = data.populate(other.database, kSeed);
  EXPECT_EQ(first, second);
  EXPECT_EQ(testing::transactionLines(space), testing::transactionLines(other));
  // transactionLines does not read receipt lines, so they are joined into one text here. The inner
  // query puts them in the order written before group_concat.
  const std::string lines =
      "SELECT group_concat(rawText || quantityMilli || ':' || lineTotalMinor, ',') FROM"
      " (SELECT * FROM receiptLineItem ORDER BY rowid)";
  EXPECT_EQ(space.text(lines), other.text(lines));
  EXPECT_THROW(example({2026, 3, 15}, 0).populate(space.database, kSeed), std::invalid_argument);
}

TEST_F(SpanishDemoDataTest, FailingFirstProductEndsTheRun) {
  // With zero rows allowed, the first product already fails.
  testing::failInsertsAfter(space, "product", 0);
  EXPECT_THROW(example({2026, 9, 29}).populate(space.database, kSeed), CofferDBError);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM account"), 4);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM category"), 24);
  // The 24 payees of the set-up are in, the six made by the closing items are not. Accounts,
  // categories and payees outlive the failure, so they are written before the products and not
  // rolled back with them.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM payee"), 24);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM tag"), 0);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction"), 0);
}

// The routines of the months, on their own.
class SpanishRoutinesTest : public ::testing::Test {
 protected:
  SpanishRoutinesTest() {
    // The same records go into the database and into the ledger's name tables: recordExpense finds
    // category and payee by name in the tables, and what it writes refers to rows of the database.
    space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
      testing::seedPayee(db, shop);
    });
    ledger.categories[food.name] = food;
    ledger.payees[shop.name] = shop;
  }

  // Members are built in this order. space has to come before ledger, whose repository is made
  // from space.database, and the constructor body seeds the rows once all of them exist.
  testing::TestSpace space{55};
  Account account = testing::makeAccount("Cuenta");
  Category food = testing::makeCategory("Supermercado");
  Payee shop{.id = Uuid::random(), .name = "Mercadona"};
  SpanishDemoData data = example({2026, 9, 10});
  SpanishDemoData::Ledger ledger{.transactions = SqlTransactionRepository(space.database)};
};

TEST_F(SpanishRoutinesTest, RecordExpenseByDateAndName) {
  struct Case {
    CalendarDate date;
    std::string category;
    std::string payee;
    std::optional<TransactionStatus> status;  // none: nothing written
  };
  // With today on 10 September, an expense up to two days old is pending and one of three days is
  // cleared; one of the 11th lies ahead and is not written. A category name in another case finds
  // no category and writes nothing, while an unknown payee name only leaves the payee out.
  const std::vector<Case> cases{
      {{2026, 9, 10}, "Supermercado", "Mercadona", TransactionStatus::pending},
      {{2026, 9, 8}, "Supermercado", "Mercadona", TransactionStatus::pending},
      {{2026, 9, 7}, "Supermercado", "Mercadona", TransactionStatus::cleared},
      {{2026, 9, 11}, "Supermercado", "Mercadona", std::nullopt},
      {{2026, 9, 1}, "supermercado", "Mercadona", std::nullopt},
      {{2026, 9, 1}, "Supermercado", "mercadona", TransactionStatus::cleared},
  };
  std::int64_t written = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date.isoString() + " " + c.category + " " + c.payee);
    auto expense = data.recordExpense(-1250, c.date, c.category, c.payee, account.id, ledger);
    ASSERT_EQ(expense.has_value(), c.status.has_value());
    if (!expense) continue;
    ++written;
    EXPECT_EQ(expense->status, *c.status);
    EXPECT_EQ(expense->payeeID.has_value(), c.payee == "Mercadona");
    EXPECT_EQ(expense->amountForAccount(account.id), Money(-1250, kEUR));
  }
  EXPECT_EQ(ledger.transactionsWritten, written);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction"), written);
}

// A generator whose next draw below `bound` gives `wanted`.
SeededGenerator generatorDrawing(std::int64_t bound, std::int64_t wanted) {
  // The loop has no end of its own: wanted has to lie from 0 to bound - 1, or the search does not
  // return.
  for (std::uint64_t seed = 0;; ++seed) {
    SeededGenerator probe(seed);
    // The probe has already used up the draw, so a new generator with the same seed is handed
    // back.
    if (nextSeededRandom(probe, bound) == wanted) return SeededGenerator(seed);
  }
}

TEST(SpanishBasket, UnitPricesAtTheEndsOfTheFactor) {
  using Entry = SpanishDemoData::PriceEntry;
  struct Case {
    Entry entry;
    std::int64_t priceIndex;
    std::int64_t draw;
    std::int64_t unitPrice;
  };
  // The prices agree with the index applied first and a factor of 94 to 108 percent after it, each
  // cut to whole cents: 60 * 88 / 100 = 52, then 52 * 94 / 100 = 48. Leche entera gives 105 * 94 /
  // 100 = 98 and 105 * 108 / 100 = 113. For Pasta, 10 * 94 / 100 would be 9, but 10 is expected.
  for (const Case& c : std::vector<Case>{{{"Agua mineral", 60}, 88, 0, 48},
                                         {{"Leche entera", 105}, 100, 0, 98},
                                         {{"Leche entera", 105}, 100, 14, 113},
                                         {{"Pasta", 10}, 100, 0, 10}}) {
    SCOPED_TRACE(std::string(c.entry.name));
    // Bound 15 gives draws from 0 to 14, and the cases use both ends. The price has to be the
    // first thing basketLines draws, so a draw added before it breaks these cases.
    SeededGenerator generator = generatorDrawing(15, c.draw);
    std::vector<Entry> one{c.entry};
    auto lines = SpanishDemoData::basketLines(one, generator, c.priceIndex);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].unitPrice, c.unitPrice);
    EXPECT_GE(lines[0].quantity, 1);
    EXPECT_LE(lines[0].quantity, 3);
  }
  SeededGenerator untouched(5);
  EXPECT_TRUE(SpanishDemoData::basketLines({}, untouched, 100).empty());
  EXPECT_EQ(untouched, SeededGenerator(5));
}

TEST(SpanishBasket, ReceiptLines) {
  NameTable<Product> products;
  Product ham{.id = Uuid::random(), .name = "Jamón serrano"};
  products[ham.name] = ham;
  const Uuid transaction = Uuid::random();
  const Uuid category = Uuid::random();

  ReceiptLineItem single = SpanishDemoData::receiptLine({"Jamón serrano", 1, 455}, transaction,
                                                        products, category, kEUR);
  // Upper case reaches the accented letter too: ó becomes Ó.
  EXPECT_EQ(single.rawText, "JAMÓN SERRANO");
  EXPECT_EQ(single.productID, ham.id);
  EXPECT_EQ(single.quantityMilli, 1000);
  EXPECT_EQ(single.quantityUnit, std::nullopt);
  EXPECT_EQ(single.lineTotal, Money(455, kEUR));
  EXPECT_EQ(single.transactionID, transaction);
  EXPECT_EQ(single.categoryID, category);

  ReceiptLineItem three =
      SpanishDemoData::receiptLine({"Pan", 3, 130}, transaction, products, category, kEUR);
  // Pan is not in the product table; the line is made all the same, without a product.
  EXPECT_EQ(three.productID, std::nullopt);
  EXPECT_EQ(three.quantityMilli, 3000);
  EXPECT_EQ(three.quantityUnit, PackageUnit::unit);
  EXPECT_EQ(three.unitPrice, Money(130, kEUR));
  EXPECT_EQ(three.lineTotal, Money(390, kEUR));
  EXPECT_EQ(three.kind, ReceiptLineKind::product);
}

TEST(SpanishBasket, ShuffleDrawsOnePerPositionButTheLast) {
  SeededGenerator generator(11);
  std::vector<SpanishDemoData::PriceEntry> none;
  std::vector<SpanishDemoData::PriceEntry> one{{"Pan", 130}};
  seededShuffle(none, generator);
  seededShuffle(one, generator);
  // Lists of no entry or one entry have nothing to swap, so the generator must still be in its
  // first state.
  EXPECT_EQ(generator, SeededGenerator(11));

  std::vector<SpanishDemoData::PriceEntry> list = SpanishDemoData::groceryPriceList();
  SeededGenerator expected = generator;
  // The bounds run from 15, the length of the price list, down to 2, which makes fourteen draws.
  // Repeating them on a copy has to lead to the same state.
  for (std::int64_t bound = 15; bound >= 2; --bound) nextSeededRandom(expected, bound);
  seededShuffle(list, generator);
  EXPECT_EQ(generator, expected);
  EXPECT_TRUE(
      std::is_permutation(list.begin(), list.end(), SpanishDemoData::groceryPriceList().begin()));
}

TEST_F(SpanishRoutinesTest, ExistingOrNewPayee) {
  SpanishDemoData::Places places{.checking = account, .card = account, .payee = ledger.payees};
  EXPECT_EQ(SpanishDemoData::existingOrNewPayee("Mercadona", places, space.database), shop);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM payee"), 1);

  // Names are matched in their exact case, so this makes a new payee, without a default category.
  Payee other = SpanishDemoData::existingOrNewPayee("MERCADONA", places, space.database);
  EXPECT_NE(other.id, shop.id);
  EXPECT_EQ(other.defaultCategoryID, std::nullopt);
  SpanishDemoData::Places empty{.checking = account, .card = account};
  // The lookup uses the table in places and not the database: Mercadona is already stored, but the
  // empty table leads to another row. With shop and MERCADONA that makes three.
  SpanishDemoData::existingOrNewPayee("Mercadona", empty, space.database);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM payee"), 3);
}

}  // namespace
}  // namespace spanish_demo_data_test
}  // namespace coffer
