/*
 * Holds the compact read of unlinked product lines to the full read, which serves as the reference
 * for rows, order and errors. Each test fills a TextsSpace with transactions, hangs receipt lines
 * on them, then uses raw SQL to put stored rows into states the seeding helpers do not produce.
 * Both reads are flattened by listed() before they are compared. The first test expects the
 * compact read to give a result; the second expects it to decline certain rows, and
 * unlinkedLineTexts() to match the full read either way.
 */
#include "db/repositories/unlinked_line_texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "db/access/coffer_db_error.h"
#include "db/repositories/sql_product_linking.h"
#include "db/tests/support/receipt_space.h"

namespace coffer {
namespace unlinked_line_texts_test {
namespace {

using testing::SeedLine;

// A receipt database with two stored shops. Transactions made by buy() are kept in bought in
// order, so tests can reach them by index, trashed ones included.
struct TextsSpace : testing::ReceiptSpace {
  Payee shop{.id = Uuid::random(), .name = "Shop"};
  Payee other{.id = Uuid::random(), .name = "Other"};
  std::vector<LedgerTransaction> bought;

  // The payees are stored before any transaction, so a payeeID set by buy() has a row to refer to.
  TextsSpace() {
    write([&](Connection& db) {
      testing::seedPayee(db, shop);
      testing::seedPayee(db, other);
    });
  }

  // The reference points into bought, and a later buy() may move the elements. Use it before the
  // next call or copy the transaction.
  LedgerTransaction& buy(std::optional<Uuid> payee, bool trashed = false) {
    LedgerTransaction t = testing::makeCategorised(account.id, a.id, -900, {2025, 1, 2});
    t.payeeID = payee;
    write([&](Connection& db) { testing::seedTransaction(db, t, {.trashed = trashed}); });
    return bought.emplace_back(std::move(t));
  }

  // The defaults make a line both reads should list: a product line with no product linked.
  // Passing another kind or a product makes one they should leave out.
  Uuid line(const LedgerTransaction& t, std::string text, std::string kind = "product",
            std::optional<Uuid> product = std::nullopt) {
    return write([&](Connection& db) {
      return testing::seedReceiptLine(db, t.id, a.id,
                                      SeedLine{.product = product,
                                               .text = std::move(text),
                                               .quantityMilli = 1000,
                                               .total = 300,
                                               .kind = std::move(kind)});
    });
  }

  // Deferring moves foreign key checks to the commit, so the SQL may rename a parent and its
  // children in separate statements. SQLite drops the setting at each commit, so every call sets
  // it again.
  void change(const std::string& sql) {
    write([&](Connection& db) {
      db.exec("PRAGMA defer_foreign_keys = ON");
      db.exec(sql);
    });
  }
};

// Each line as its text, payee, id and row.
using Listed = std::vector<std::tuple<std::string, std::optional<Uuid>, Uuid, std::int64_t>>;

// Texts are looked up here because a line holds only an index into texts. Two reads that number
// their texts differently still compare equal if the strings, payees, ids, rows and order agree.
Listed listed(const UnlinkedLineTexts& read) {
  Listed out;
  EXPECT_EQ(read.ids.size(), read.lines.size());
  EXPECT_EQ(read.rows.size(), read.lines.size());
  for (std::size_t k = 0; k < read.lines.size(); ++k) {
    const auto& line = read.lines[k];
    out.emplace_back(line.text == ProductAutoLink::TextLine::kNoText ? std::string("(none)")
                                                                     : read.texts.at(line.text),
                     line.payee, read.ids[k], read.rows[k]);
  }
  return out;
}

// Repeated and near-repeated texts at two shops and none, lines in the trash
// or linked or not products, and positions that tie: the compact read takes
// the rows and gives the full read's lines, in its order, sharing a text
// only between lines whose stored texts are the same bytes.
TEST(UnlinkedLineTexts, CompactReadGivesTheFullReadsLines) {
  TextsSpace space;
  const Uuid held = Uuid::random();
  space.write([&](Connection& db) { testing::seedProduct(db, held, "Held"); });
  // Remainders 0, 1 and 2 give the first shop, the second shop and no payee, so each gets two of
  // the six transactions.
  for (int t = 0; t < 6; ++t)
    space.buy(t % 3 == 0   ? std::optional<Uuid>(space.shop.id)
              : t % 3 == 1 ? std::optional<Uuid>(space.other.id)
                           : std::nullopt);
  const LedgerTransaction trashed = space.buy(space.shop.id, true);
  const std::vector<std::string> texts = {
      "LECHE ENTERA",         "Leche entera ", "leche entera", " Café  con leche",
      "CAFE\u0301 CON LECHE", "\u0410RROZ",    "ARROZ",        ""};
  // Each transaction skips two of the eight texts: for t = 0 those at k = 3 and 7, for t = 1 those
  // at 2 and 6. The trashed transaction is in bought too and gets its six lines.
  for (std::size_t t = 0; t < space.bought.size(); ++t)
    for (std::size_t k = 0; k < texts.size(); ++k)
      if ((t + k) % 4 != 3) space.line(space.bought[t], texts[k]);
  space.line(space.bought[0], "DESCUENTO", "adjustment");
  space.line(space.bought[1], "LECHE ENTERA", "product", held);
  space.line(trashed, "ARROZ");
  // Leaves only the positions -1, 0 and 1, so lines within a transaction tie: rowid 1 gives 7 % 3
  // - 1 = 0, rowid 2 gives 1 and rowid 3 gives -1.
  space.change("UPDATE receiptLineItem SET sortOrder = (rowid * 7) % 3 - 1");

  const auto expectSame = [&](const char* step) {
    const UnlinkedLineTexts full = detail::unlinkedLineTextsFromFullRead(space.database);
    // Six live transactions times eight texts, less two skipped in each, is 36. The trashed,
    // linked and adjustment lines must not add to it.
    ASSERT_EQ(full.lines.size(), 6u * texts.size() - 12u) << step;
    const std::optional<UnlinkedLineTexts> compact =
        detail::compactUnlinkedLineTexts(space.database);
    ASSERT_TRUE(compact.has_value()) << step;
    EXPECT_EQ(listed(*compact), listed(full)) << step;
    EXPECT_EQ(listed(unlinkedLineTexts(space.database)), listed(full)) << step;
    // Eight entries for 36 lines: exact repeats share one, near repeats do not.
    EXPECT_EQ(compact->texts.size(), texts.size()) << step;
    EXPECT_EQ(full.texts.size(), texts.size()) << step;
  };
  expectSame("mixed positions");
  // With no position left to tell lines apart, the order rests entirely on how each read breaks
  // ties.
  space.change("UPDATE receiptLineItem SET sortOrder = 4");
  expectSame("every position the same");
}

// Rows the compact read cannot trust, because the full read refuses them or
// their ids would sort apart from the engine's order, go to the full read:
// the same lines, or the same error.
TEST(UnlinkedLineTexts, RowsTheCompactReadCannotTrustGoToTheFullRead) {
  struct Case {
    const char* set;  // applied to the second line
    // True when the compact read should still give a result, false when it should return nullopt.
    bool trusted;
  };
  const std::vector<Case> cases = {
      {"id = lower(id)", false},        {"quantityUnit = 'bushel'", false},
      {"quantityUnit = 'litre'", true}, {"createdAt = 'garbage'", false},
      {"updatedAt = 42", false},        {"quantityMilli = 'many'", false},
      {"unitPriceMinor = 'x'", false},  {"unitPriceMinor = 12", true},
      {"lineTotalMinor = 1.5", false},  {"sortOrder = 'first'", false},
      {"rawText = x'4142'", false},     {"currency = 7", true},
  };
  // Each case gets its own database, so one altered row cannot affect the next case. The first
  // line stays as seeded.
  for (const Case& c : cases) {
    TextsSpace space;
    const LedgerTransaction& t = space.buy(space.shop.id);
    space.line(t, "ONE");
    const Uuid second = space.line(t, "TWO");
    space.change(std::string("UPDATE receiptLineItem SET ") + c.set + " WHERE id = '" +
                 second.uuidString() + "'");
    EXPECT_EQ(detail::compactUnlinkedLineTexts(space.database).has_value(), c.trusted) << c.set;

    using Outcome = std::variant<Listed, CofferDBError>;
    // Turns a read into a value, either its lines or the error it threw. Variants holding
    // different alternatives are unequal, so a list never matches an error.
    const auto outcome = [&](auto&& read) -> Outcome {
      try {
        return listed(read());
      } catch (const CofferDBError& error) {
        return error;
      }
    };
    const Outcome full =
        outcome([&] { return detail::unlinkedLineTextsFromFullRead(space.database); });
    EXPECT_EQ(outcome([&] { return unlinkedLineTexts(space.database); }), full) << c.set;
  }

  // Transactions under lower-case ids sort as bytes in the full read.
  TextsSpace space;
  for (int t = 0; t < 4; ++t) space.line(space.buy(std::nullopt), "LINE");
  std::string sql;
  // Lowers the ids of transactions 0 and 2 only, leaving both cases in the table. As bytes,
  // lower-case letters sort after upper-case ones.
  for (std::size_t t = 0; t < space.bought.size(); t += 2) {
    const std::string id = space.bought[t].id.uuidString();
    for (const char* table : {"receiptLineItem", "entry"})
      sql += std::string("UPDATE ") + table +
             " SET transactionId = lower(transactionId) WHERE transactionId = '" + id + "';";
    // The parent is renamed after its children, which until then refer to an id that does not
    // exist. This works because change() runs the whole string with checks deferred.
    sql += "UPDATE ledgerTransaction SET id = lower(id) WHERE id = '" + id + "';";
  }
  space.change(sql);
  EXPECT_FALSE(detail::compactUnlinkedLineTexts(space.database).has_value());
  EXPECT_EQ(listed(unlinkedLineTexts(space.database)),
            listed(detail::unlinkedLineTextsFromFullRead(space.database)));
}

}  // namespace
}  // namespace unlinked_line_texts_test
}  // namespace coffer
