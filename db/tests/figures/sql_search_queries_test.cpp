/*
 * Checks the search reads of the ledger database: receipt lines found by words, use counts per
 * payee, and the counts and newest ids of the transactions a filter selects. Each test builds its
 * own Space, which seeds an account, a category and payees and binds the queries to the same
 * database. It then adds rows through the seed helpers or plain SQL and compares the answers with
 * totals worked out by hand. The last two tests also run the same filters through
 * SqlTransactionRepository, so counts and pages must agree with the full listing. Rows have fixed
 * dates and windows are taken from kToday, so results do not depend on the clock.
 */
#include "db/figures/sql_search_queries.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "db/repositories/sql_transaction_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sql_search_queries_test {
namespace {

using namespace testing;

// Windows are worked out from this day: last month is May 2025 and this month is June, so a row's
// date alone decides whether it falls inside.
constexpr CalendarDate kToday{2025, 6, 15};

// The base class is built before the members, so database exists by the time queries is bound to
// it. The payees' ids are random, so tests compare with these members and not with fixed values.
struct Space : TestSpace {
  SqlSearchQueries queries{database};
  Account account = makeAccount("Checking");
  Category food = makeCategory("Food");
  Payee bakery{.id = Uuid::random(), .name = "Bakery"};
  Payee grocer{.id = Uuid::random(), .name = "Grocer"};
  Payee gone{.id = Uuid::random(), .name = "Gone"};

  Space() : TestSpace(59) {
    // Transactions written by spend() refer to these rows, so they are stored first.
    write([&](Connection& db) {
      seedAccount(db, account);
      seedCategory(db, food);
      for (const Payee* p : {&bakery, &grocer, &gone}) seedPayee(db, *p);
    });
  }

  // A transaction of `payee` on `date`, with receipt lines of these texts in
  // order; returns the transaction's id.
  Uuid spend(CalendarDate date, const Payee& payee, const std::vector<std::string>& lines = {},
             bool trashed = false) {
    LedgerTransaction t = makeCategorised(account.id, food.id, -500, date);
    t.payeeID = payee.id;
    write([&](Connection& db) {
      seedTransaction(db, t, TransactionSeed{.trashed = trashed});
      std::int64_t order = 0;
      for (const std::string& text : lines) {
        // The line total is 100 plus the position, so the first line has 100 and the second 101.
        // The position is raised only in the update below, after it was used here.
        const Uuid line = seedReceiptLine(db, t.id, food.id, {{}, text, 1000, {}, 100 + order});
        // The seed values above carry no position, so it is written separately. It gives the lines
        // of one transaction a defined order, which the expected lists in the tests rely on.
        db.prepare("UPDATE receiptLineItem SET sortOrder = ? WHERE id = ?")
            .bindAll(order++, line.uuidString())
            .run();
      }
    });
    return t.id;
  }
  // Keeps the order of the hits, so comparing the result also checks how they are sorted.
  std::vector<std::string> texts(const ReceiptLineHits& found) {
    std::vector<std::string> out;
    for (const ReceiptLineHit& hit : found.hits) out.push_back(hit.rawText);
    return out;
  }
};

TEST(SqlSearchQueries, TermsWithoutWordsFindNothingWithoutReading) {
  Space space;
  // The stored text holds a quotation mark itself, so the quote-only terms below would have
  // something to hit if they were searched literally.
  space.spend({2025, 6, 1}, space.bakery, {"Bread \" loaf"});
  // Nothing is read: a dropped table would otherwise fail the read.
  space.write([](Connection& db) { db.exec("DROP TABLE receiptLineSearch"); });
  // Blanks and quotation marks leave no word to look for. The answer must then equal a default
  // result, with no hits and a total of zero, just as for an empty list of terms.
  EXPECT_EQ(space.queries.receiptLineHits({"  ", "\"\"", " \" "}, std::nullopt, kToday, 10),
            ReceiptLineHits{});
  EXPECT_EQ(space.queries.receiptLineHits({}, std::nullopt, kToday, 10), ReceiptLineHits{});
}

TEST(SqlSearchQueries, EveryWordMustStartAWordOfTheSameLine) {
  Space space;
  // Only the first line holds whole, milk and 2 together. The second lacks milk and 2, and the
  // third lacks whole, although the transaction as a whole has every word several times over. The
  // last two literals join into the single text "breadsticks AND OR NOT".
  const Uuid t = space.spend({2025, 6, 1}, space.grocer,
                             {"Whole milk 2 L", "Whole wheat bread", "Milk 2%",
                              "breadsticks AND "
                              "OR NOT"});
  // The term "whole milk" counts as two words, so with "2" three words have to be met by one line.
  const auto found = space.queries.receiptLineHits({"whole milk", "2"}, std::nullopt, kToday, 10);
  EXPECT_EQ(found.total, 1);
  ASSERT_EQ(space.texts(found), std::vector<std::string>{"Whole milk 2 L"});
  EXPECT_EQ(found.hits[0].transactionID, t);
  // The first line of a transaction made by spend() has a total of 100.
  EXPECT_EQ(found.hits[0].lineTotal, Money(100, CurrencyCode::eur()));
  EXPECT_EQ(found.hits[0].productID, std::nullopt);

  // Case is ignored and a word need only begin with the term, so BREAD finds both bread and
  // breadsticks. The two hits come in line order.
  EXPECT_EQ(space.texts(space.queries.receiptLineHits({"BREAD"}, std::nullopt, kToday, 10)),
            (std::vector<std::string>{"Whole wheat bread", "breadsticks AND OR NOT"}));
  // Operator words and quotes are searched as words.
  EXPECT_EQ(space.texts(space.queries.receiptLineHits({"not \"or"}, std::nullopt, kToday, 10)),
            std::vector<std::string>{"breadsticks AND OR NOT"});
}

TEST(SqlSearchQueries, WindowTrashAndLimit) {
  Space space;
  // Three kinds of rows: one live line before the window, one trashed line outside May, and twelve
  // live lines in May, two on each of six days.
  space.spend({2025, 3, 1}, space.bakery, {"Rye bread old"});
  space.spend({2025, 6, 1}, space.bakery, {"Rye bread trashed"}, /*trashed=*/true);
  for (int day = 1; day <= 6; ++day)
    space.spend(
        {2025, 5, day}, space.bakery,
        {"Rye bread " + std::to_string(day) + "a", "Rye bread " + std::to_string(day) + "b"});

  // The limit of 50 is above the number of rows, so here the total and the hits are not cut.
  const auto lastMonth =
      space.queries.receiptLineHits({"rye"}, DateWindow::lastMonth(), kToday, 50);
  EXPECT_EQ(lastMonth.total, 12);
  const auto all = space.queries.receiptLineHits({"rye"}, std::nullopt, kToday, 50);
  // Without a window the March line joins the twelve from May. The trashed line stays out, and the
  // oldest date comes last.
  EXPECT_EQ(all.total, 13);
  EXPECT_EQ(all.hits.back().rawText, "Rye bread old");

  // The limit cuts the hits but not the total, which stays 12. Hits run from the newest date back
  // and in line order within a transaction, so five of them end halfway through 4 May, after 4a.
  const auto limited = space.queries.receiptLineHits({"rye"}, DateWindow::lastMonth(), kToday, 5);
  EXPECT_EQ(limited.total, 12);
  EXPECT_EQ(space.texts(limited),
            (std::vector<std::string>{"Rye bread 6a", "Rye bread 6b", "Rye bread 5a",
                                      "Rye bread 5b", "Rye bread 4a"}));
}

TEST(SqlSearchQueries, HitsLeaveOutUnreadableIdsAndKeepOnlyReadableProducts) {
  Space space;
  space.spend({2025, 6, 1}, space.bakery, {"Tea green", "Tea black"});
  // Rows as a damaged sync might leave them, written with the keys off.
  space.database.writer().barrierWrite([](Connection& db) {
    db.exec("PRAGMA foreign_keys = OFF");
    db.exec(
        "UPDATE receiptLineItem SET productId = 'not-a-uuid', currency = 'eur' "
        "WHERE rawText = 'Tea green'");
    db.exec("UPDATE receiptLineItem SET id = 'bad' WHERE rawText = 'Tea black'");
    // The search row gets the same bad id as its line, so the two still belong together and the
    // damage is only that the id cannot be read.
    db.exec("UPDATE receiptLineSearch SET lineId = 'bad' WHERE text = 'Tea black'");
    // The setting belongs to the connection and would outlast this write, so it is put back.
    db.exec("PRAGMA foreign_keys = ON");
  });
  const auto found = space.queries.receiptLineHits({"tea"}, std::nullopt, kToday, 10);
  // The total counts both matching rows, while the hit whose own id cannot be read is dropped from
  // the list. A total can therefore be higher than the number of hits even below the limit.
  EXPECT_EQ(found.total, 2);
  ASSERT_EQ(space.texts(found), std::vector<std::string>{"Tea green"});
  // An unreadable product id costs the hit only its product, not its place in the list. The
  // currency written in small letters is still read as EUR.
  EXPECT_EQ(found.hits[0].productID, std::nullopt);
  EXPECT_EQ(found.hits[0].lineTotal.currency, CurrencyCode::eur());
}

TEST(SqlSearchQueries, PayeeUseCountsLeaveOutPayeesWithoutLiveTransactions) {
  Space space;
  space.spend({2025, 6, 1}, space.bakery);
  space.spend({2025, 6, 2}, space.bakery);
  space.spend({2025, 6, 3}, space.grocer);
  // This payee has nothing but a trashed transaction, so it must be missing from the map and not
  // appear with a zero.
  space.spend({2025, 6, 4}, space.gone, {}, /*trashed=*/true);
  space.spend({2025, 6, 5}, space.bakery, {}, /*trashed=*/true);
  const auto counts =
      space.queries.payeeUseCounts({space.bakery.id, space.grocer.id, space.gone.id});
  // The bakery has three transactions, one of them trashed, which leaves 2. An empty set of payees
  // gives an empty map.
  EXPECT_EQ(counts, (std::map<Uuid, std::int64_t>{{space.bakery.id, 2}, {space.grocer.id, 1}}));
  EXPECT_TRUE(space.queries.payeeUseCounts({}).empty());
}

TEST(SqlSearchQueries, CountMatchingUsesTheFilterAndLeavesOutTheTrash) {
  Space space;
  space.spend({2025, 5, 1}, space.bakery);
  space.spend({2025, 6, 1}, space.bakery);
  space.spend({2025, 6, 2}, space.grocer);
  space.spend({2025, 6, 3}, space.grocer, {}, /*trashed=*/true);
  // A default filter selects the whole live ledger: four rows were written and one is trashed,
  // which leaves 3.
  EXPECT_EQ(space.queries.countMatching(TransactionFilter{}, kToday), 3);
  // The payee and the window must both hold. Of the bakery's two rows only the one on 1 June is in
  // this month, and the grocer's row in June has the wrong payee.
  TransactionFilter bakeryThisMonth;
  bakeryThisMonth.payeeIDs = {space.bakery.id};
  bakeryThisMonth.dates = DateWindow::thisMonth();
  EXPECT_EQ(space.queries.countMatching(bakeryThisMonth, kToday), 1);
}

// A count of memo words alone comes from the full-text index; it must agree
// with the transactions the same filter lists, whatever happened to them.
TEST(SqlSearchQueries, MemoWordCountsAgreeWithTheListedTransactions) {
  Space space;
  SqlTransactionRepository transactions(space.database);
  // Stores one transaction dated kToday with this memo and returns its id as text, ready to be
  // bound in the SQL updates below.
  auto memo = [&](const char* text, bool trashed = false) {
    LedgerTransaction t = makeCategorised(space.account.id, space.food.id, -500, kToday);
    t.memo = text;
    space.write(
        [&](Connection& db) { seedTransaction(db, t, TransactionSeed{.trashed = trashed}); });
    return t.id.uuidString();
  };
  memo("Receipt one");
  memo("receipt two");
  memo("Receipt three", /*trashed=*/true);
  const std::string merged = memo("Receipt four");
  space.write([&](Connection& db) {
    // The row stays in the table with its memo but now has a deletedAt, and none of the counts
    // below includes it.
    db.prepare("UPDATE ledgerTransaction SET deletedAt = updatedAt WHERE id = ?")
        .bind(1, merged)
        .run();
  });
  const std::string purged = memo("Receipt five");
  transactions.deletePermanently(*Uuid::parse(purged));
  const std::string renamed = memo("Invoice six");
  const std::string moved = memo("Receipt seven");
  // The two memos trade words after they were stored: the sixth now answers to receipt and the
  // seventh to invoice, so counts have to go by the memo as it stands.
  space.write([&](Connection& db) {
    db.prepare("UPDATE ledgerTransaction SET memo = 'Receipt six' WHERE id = ?")
        .bind(1, renamed)
        .run();
    db.prepare("UPDATE ledgerTransaction SET memo = 'Invoice seven' WHERE id = ?")
        .bind(1, moved)
        .run();
  });
  // Matches both words, since receipt is the beginning of Receipted. It is the one row that has to
  // be counted once when either word will do.
  memo("Receipted invoice");
  // Receipt lines: one on a memo match, one alone, one in the trash.
  const std::string both = memo("Receipt eight");
  space.write([&](Connection& db) {
    seedReceiptLine(db, *Uuid::parse(both), space.food.id, {{}, "Receipt roll", 1000, {}, 100});
  });
  space.spend(kToday, space.bakery, {"Receipt paper"});
  space.spend(kToday, space.grocer, {"Receipt pad"}, /*trashed=*/true);

  // Builds an alternative from words and payees, with no amounts. A payee listed here is another
  // way to match beside the words, not a further condition on them.
  auto words = [](std::vector<std::string> terms, std::set<Uuid> payees = {}, bool lines = false) {
    return TransactionTextMatch::Alternative{
        TransactionTextMatch::Words{
            .terms = std::move(terms), .payeeIDs = std::move(payees), .searchesLines = lines},
        {}};
  };
  struct Case {
    std::vector<TransactionTextMatch::Alternative> alternatives;
    std::int64_t expected;
  };
  // Live memos with receipt are one, two, six, eight and Receipted invoice, which makes 5; invoice
  // has seven and Receipted invoice, which makes 2. Terms in one alternative must all match,
  // giving 1, while separate alternatives add up without the shared row, 5 + 2 - 1 = 6. Searching
  // lines adds only the paper transaction, because eight already matched by its memo. The last
  // case joins two invoices, the bakery's live transaction and the roll line, so 4.
  const std::vector<Case> cases = {
      {{words({"receipt"})}, 5},
      {{words({"invoice"})}, 2},
      {{words({"receipt", "invoice"})}, 1},
      {{words({"receipt"}), words({"invoice"})}, 6},
      {{words({"nothing"})}, 0},
      {{words({"receipt"}, {}, true)}, 6},
      {{words({"roll"}, {}, true)}, 1},
      {{words({"paper"}, {}, true)}, 1},
      {{words({"receipt"}, {space.bakery.id})}, 6},
      // Payees' transactions from the payee index, the trash left out.
      {{words({"pad"}, {space.grocer.id}, true)}, 0},
      {{words({"invoice"}, {space.bakery.id}), words({"roll"}, {space.gone.id}, true)}, 4},
  };
  for (const Case& c : cases) {
    TransactionFilter filter;
    filter.text = TransactionTextMatch{.alternatives = c.alternatives};
    const auto count = space.queries.countMatching(filter, kToday);
    EXPECT_EQ(count, c.expected) << c.alternatives.size();
    // The listing is a second way to the same number, so a mistake in the expected value and one
    // in the count cannot hide each other.
    EXPECT_EQ(count, static_cast<std::int64_t>(
                         transactions.filteredTransactionsAsOf(filter, kToday).size()));
  }
}

// Counts and pages read through the candidates of a text match agree with
// the filter read over every transaction, and a match that bounds nothing
// is not read that way.
TEST(SqlSearchQueries, CandidateReadsAgreeWithThePlainFilter) {
  Space space;
  SqlTransactionRepository transactions(space.database);
  const Category treats = makeCategory("Treats");
  const Account savings = makeAccount("Savings");
  const Account dollars = makeAccount("Dollars", "USD");
  space.write([&](Connection& db) {
    seedCategory(db, treats);
    seedAccount(db, savings);
    seedAccount(db, dollars);
  });
  auto store = [&](LedgerTransaction t, std::optional<Uuid> payee, const char* memo,
                   bool trashed = false) {
    // A null memo leaves the transaction's memo as the maker set it, and an empty payee clears it.
    t.payeeID = payee;
    if (memo) t.memo = memo;
    space.write(
        [&](Connection& db) { seedTransaction(db, t, TransactionSeed{.trashed = trashed}); });
    return t.id;
  };
  // Many transactions that no bounded case selects.
  for (int i = 0; i < 120; ++i)
    store(makeCategorised(space.account.id, space.food.id, -333, {2025, 1 + i % 6, 1 + i % 28}),
          std::nullopt, "filler");
  // The rows below each differ from a match in one respect, such as trash, currency, month or
  // amount, so a condition that was skipped would change a count.
  const Account& checking = space.account;
  store(makeCategorised(checking.id, space.food.id, -1200, {2025, 6, 1}), space.bakery.id, "Loaf");
  store(makeCategorised(checking.id, space.food.id, -500, {2025, 5, 10}), space.bakery.id, nullptr);
  store(makeCategorised(checking.id, space.food.id, -1200, {2025, 6, 2}), space.bakery.id, "Loaf",
        /*trashed=*/true);
  LedgerTransaction split;
  split.id = Uuid::random();
  split.date = {2025, 6, 3};
  // The split takes 500 and 700 from the account and puts 1200 on the category. An amount of 1200
  // must find it, although neither account entry has that size.
  split.entries = {makeEntry(checking.id, -500, "EUR"), makeEntry(checking.id, -700, "EUR"),
                   makeEntry(checking.id, 1200, "EUR", space.food.id)};
  store(split, space.grocer.id, "split");
  store(makeTransfer(checking.id, savings.id, 1200, {2025, 6, 4}), std::nullopt, "move");
  // Same figure in another currency. It belongs to a listed payee too, so only the currency keeps
  // it out of the cases for twelve euros.
  store(makeCategorised(dollars.id, space.food.id, -1200, {2025, 6, 5}, "USD"), space.grocer.id,
        nullptr);
  const Uuid milk = store(makeCategorised(checking.id, space.food.id, -250, {2025, 6, 6}),
                          std::nullopt, "receipt 12 eggs");
  const Uuid bread =
      store(makeCategorised(checking.id, space.food.id, -260, {2025, 6, 7}), std::nullopt, nullptr);
  store(makeCategorised(checking.id, treats.id, -270, {2025, 6, 8}), std::nullopt, nullptr);
  space.write([&](Connection& db) {
    seedReceiptLine(db, milk, space.food.id, {{}, "Milk 12", 250, {}, 100});
    seedReceiptLine(db, bread, space.food.id, {{}, "bakery bread", 260, {}, 100});
  });

  using Words = TransactionTextMatch::Words;
  using Alternative = TransactionTextMatch::Alternative;
  const Money twelve(1200, CurrencyCode::eur());
  // Words or payees on one side and an amount on the other must both hold here. The amount is
  // given without a sign and still finds entries of -1200.
  const Alternative payeesAndAmount{
      Words{.terms = {"bakery"}, .payeeIDs = {space.bakery.id, space.grocer.id}}, {twelve}};
  const Alternative literal{Words{.terms = {"milk", "12"}, .searchesLines = true}, {}};
  struct Case {
    const char* name;
    TransactionTextMatch text;
    std::int64_t expected;
    std::set<Uuid> payees = {};
  };
  // The first case finds the bakery's loaf and the grocer's split; the bakery's 500, the trashed
  // loaf and the dollars drop out. The amount alone also finds the transfer, which makes 3. Adding
  // the milk line to the first case gives 2 + 1 = 3. For 500 last month only 10 May is left, as
  // the split with its entry of 500 is in June. The payee filter narrows the first case to the
  // split.
  const std::vector<Case> cases = {
      {"payees and an amount", {.alternatives = {payeesAndAmount}}, 2},
      {"an amount alone", {.alternatives = {{std::nullopt, {twelve}}}}, 3},
      {"a line's words", {.alternatives = {literal}}, 1},
      {"line words only",
       {.alternatives = {{Words{.terms = {"bakery"}, .searchesLines = true}, {}}}},
       1},
      {"either", {.alternatives = {payeesAndAmount, literal}}, 3},
      {"a category", {.alternatives = {{Words{.categoryIDs = {treats.id}}, {}}}}, 1},
      {"no word found", {.alternatives = {{Words{.terms = {"nothing"}}, {}}}}, 0},
      {"an amount last month",
       {.alternatives = {{std::nullopt, {Money(500, CurrencyCode::eur())}}},
        .window = DateWindow::lastMonth()},
       1},
      {"with a payee filter", {.alternatives = {payeesAndAmount}}, 1, {space.grocer.id}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TransactionFilter filter;
    filter.text = c.text;
    filter.payeeIDs = c.payees;
    const std::vector<LedgerTransaction> all =
        transactions.filteredTransactionsAsOf(filter, kToday);
    EXPECT_EQ(space.queries.countMatching(filter, kToday), c.expected);
    EXPECT_EQ(static_cast<std::int64_t>(all.size()), c.expected);
    // Set only now, because the full listing above has to be counted without a limit.
    filter.limit = 2;
    std::vector<Uuid> newest;
    for (const LedgerTransaction& t : transactions.filteredTransactionsAsOf(filter, kToday))
      newest.push_back(t.id);
    // The result is optional, so it must hold a list, and in the same order. For the case that
    // finds nothing this means an empty list, not a missing one.
    EXPECT_EQ(space.queries.newestMatchingIDs(filter, kToday, 2), newest);
  }

  // A window alone bounds nothing: the plain count, and no candidate page.
  TransactionFilter lastMonth;
  lastMonth.text = TransactionTextMatch{.window = DateWindow::lastMonth()};
  EXPECT_EQ(
      space.queries.countMatching(lastMonth, kToday),
      static_cast<std::int64_t>(transactions.filteredTransactionsAsOf(lastMonth, kToday).size()));
  EXPECT_EQ(space.queries.newestMatchingIDs(lastMonth, kToday, 2), std::nullopt);
  // Candidates that are most of the ledger are walked past instead.
  TransactionFilter fillers;
  fillers.text = TransactionTextMatch{.alternatives = {{Words{.terms = {"filler"}}, {}}}};
  // These are 120 of the 128 live transactions. Some are dated after kToday, such as the one for i
  // = 17 on 18 June, and are counted as well because no window is set.
  EXPECT_EQ(space.queries.countMatching(fillers, kToday), 120);
  EXPECT_EQ(space.queries.newestMatchingIDs(fillers, kToday, 2), std::nullopt);
}

}  // namespace
}  // namespace sql_search_queries_test
}  // namespace coffer
