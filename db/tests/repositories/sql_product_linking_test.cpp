#include "db/repositories/sql_product_linking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "db/access/coffer_db_error.h"
#include "db/access/engine_failure.h"
#include "db/kept/line_link_aside.h"
#include "db/repositories/unlinked_line_texts.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/receipt_space.h"

namespace coffer {
namespace sql_product_linking_test {
namespace {

using testing::ReceiptSpace;
using testing::SeedLine;
using testing::thrownFailure;

struct LinkingSpace : ReceiptSpace {
  SqlProductLinking linking{database};
  Payee shop{.id = Uuid::random(), .name = "Shop"};

  LinkingSpace() {
    write([&](Connection& db) { testing::seedPayee(db, shop); });
  }

  LedgerTransaction bought(std::optional<Uuid> payee, bool trashed = false) {
    LedgerTransaction t = testing::makeCategorised(account.id, a.id, -900, {2025, 1, 2});
    t.payeeID = payee;
    write([&](Connection& db) { testing::seedTransaction(db, t, {.trashed = trashed}); });
    return t;
  }

  Uuid line(const LedgerTransaction& t, std::optional<Uuid> product = std::nullopt,
            std::string kind = "product", std::optional<std::string> unit = std::nullopt) {
    return write([&](Connection& db) {
      return testing::seedReceiptLine(db, t.id, a.id,
                                      SeedLine{.product = product,
                                               .text = "Line",
                                               .quantityMilli = 1000,
                                               .unit = std::move(unit),
                                               .total = 300,
                                               .kind = std::move(kind)});
    });
  }

  std::string productOf(const Uuid& line) {
    return text("SELECT productId FROM receiptLineItem WHERE id = '" + line.uuidString() + "'");
  }
};

TEST(SqlProductLinking, UnlinkedLinesAreProductLinesOutsideTheTrash) {
  LinkingSpace space;
  const Uuid product = Uuid::random();
  space.write([&](Connection& db) { testing::seedProduct(db, product, "Milk"); });
  const auto atShop = space.bought(space.shop.id);
  const Uuid first = space.line(atShop);
  space.line(atShop, product);
  space.line(atShop, std::nullopt, "adjustment");
  space.line(space.bought(space.shop.id, true));
  const auto anonymous = space.bought(std::nullopt);
  const Uuid second = space.line(anonymous);

  const auto unlinked = space.linking.unlinkedProductLines();
  ASSERT_EQ(unlinked.size(), 2u);
  EXPECT_EQ(space.linking.unlinkedProductLineCount(), 2);
  for (const auto& [line, payee] : unlinked) {
    if (line.id == first)
      EXPECT_EQ(payee, space.shop.id);
    else {
      EXPECT_EQ(line.id, second);
      EXPECT_EQ(payee, std::nullopt);
    }
  }
}

TEST(SqlProductLinking, UnlinkedLinesComeByTransactionThenPositionWithTheirFields) {
  LinkingSpace space;
  const std::vector<LedgerTransaction> bought = {space.bought(space.shop.id),
                                                 space.bought(std::nullopt)};
  struct Expected {
    std::string transaction;
    std::int64_t position;
    Uuid line;
    std::string text;
    std::optional<Uuid> payee;
  };
  std::vector<Expected> expected;
  // Stored out of position order, so the row order is not the line order.
  for (const auto& t : bought) {
    for (std::int64_t position : {2, 0, 1}) {
      const std::string text = "Line " + std::to_string(position);
      const Uuid line = space.write([&](Connection& db) {
        const Uuid id = testing::seedReceiptLine(
            db, t.id, space.a.id,
            SeedLine{.text = text, .quantityMilli = 1500, .total = 120 + position});
        db.prepare("UPDATE receiptLineItem SET sortOrder = ?1 WHERE id = ?2")
            .bindAll(position, id.uuidString())
            .run();
        return id;
      });
      expected.push_back({t.id.uuidString(), position, line, text, t.payeeID});
    }
  }
  std::sort(expected.begin(), expected.end(), [](const Expected& l, const Expected& r) {
    return std::tie(l.transaction, l.position) < std::tie(r.transaction, r.position);
  });

  const auto unlinked = space.linking.unlinkedProductLines();
  ASSERT_EQ(unlinked.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& [line, payee] = unlinked[i];
    EXPECT_EQ(line.id, expected[i].line) << i;
    EXPECT_EQ(line.transactionID.uuidString(), expected[i].transaction) << i;
    EXPECT_EQ(line.rawText, expected[i].text) << i;
    EXPECT_EQ(line.quantityMilli, 1500) << i;
    EXPECT_EQ(line.lineTotal.minorUnits, 120 + expected[i].position) << i;
    EXPECT_EQ(line.categoryID, space.a.id) << i;
    EXPECT_EQ(payee, expected[i].payee) << i;
  }
}

TEST(SqlProductLinking, AppliedLinksCountTheLinesThatChanged) {
  LinkingSpace space;
  const Uuid held = Uuid::random();
  space.write([&](Connection& db) { testing::seedProduct(db, held, "Bread"); });
  const auto t = space.bought(space.shop.id);
  const Uuid weighed = space.line(t, std::nullopt, "product", "kilogram");
  const Uuid plain = space.line(t);
  const Uuid linkedMeanwhile = space.line(t, held);

  const Product cheese{.id = Uuid::random(), .name = " Cheese "};
  const auto changed = space.linking.applyLinks({cheese}, {{weighed, cheese.id},
                                                           {plain, cheese.id},
                                                           {linkedMeanwhile, cheese.id},
                                                           {Uuid::random(), cheese.id}});

  // Four links given; the line linked meanwhile and the missing line stay
  // out of the count.
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(space.productOf(weighed), cheese.id.uuidString());
  EXPECT_EQ(space.productOf(plain), cheese.id.uuidString());
  EXPECT_EQ(space.productOf(linkedMeanwhile), held.uuidString());
  // Inserted as given, then given the unit of its weighed line.
  EXPECT_EQ(space.text("SELECT name || '|' || packageUnit || '|' || packageSizeMilli FROM product "
                       "WHERE id = '" +
                       cheese.id.uuidString() + "'"),
            " Cheese |kilogram|1000");
  EXPECT_TRUE(space.linking.unlinkedProductLines().empty());
  EXPECT_EQ(space.linking.unlinkedProductLineCount(), 0);
}

TEST(SqlProductLinking, AFailedInsertLinksNothing) {
  LinkingSpace space;
  space.write([&](Connection& db) { testing::seedProduct(db, Uuid::random(), "Cheese"); });
  const Uuid line = space.line(space.bought(space.shop.id));

  for (const char* name : {"CHEESE", "chEEse"}) {
    const Product clash{.id = Uuid::random(), .name = name};
    const auto failure = thrownFailure<CofferDBError>([&] {
      space.linking.applyLinks({clash}, {{line, clash.id}});
    });
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->isConstraint(ConstraintKind::unique));
  }
  // Two new products named alike in one call.
  const Product one{.id = Uuid::random(), .name = "Öl"};
  const Product two{.id = Uuid::random(), .name = "ÖL"};
  EXPECT_TRUE(thrownFailure<CofferDBError>([&] {
    space.linking.applyLinks({one, two}, {{line, one.id}});
  }));

  EXPECT_EQ(thrownFailure<ProductError>(
                [&] { space.linking.applyLinks({{.id = Uuid::random(), .name = "  "}}, {}); }),
            ProductError(ProductError::EmptyName{}));
  // A link to a product that is not there fails the write, new products too.
  const Product made{.id = Uuid::random(), .name = "Made"};
  const Uuid second = space.line(space.bought(space.shop.id));
  const auto dangling = thrownFailure<CofferDBError>([&] {
    space.linking.applyLinks({made}, {{line, made.id}, {second, Uuid::random()}});
  });
  ASSERT_TRUE(dangling);
  EXPECT_TRUE(dangling->isConstraint(ConstraintKind::foreignKey));
  EXPECT_EQ(space.productOf(second), "NULL");
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM product"), 1);
  EXPECT_EQ(space.productOf(line), "NULL");
}

// Many links over lines stored in no particular order: each line named and
// still unlinked takes its own product; a line linked meanwhile, a missing
// id and a line whose stored id is not in the canonical text are left as
// they are and not counted, and no other line changes.
TEST(SqlProductLinking, ManyLinksEachReachTheirOwnLineOnly) {
  LinkingSpace space;
  const Uuid held = Uuid::random();
  space.write([&](Connection& db) { testing::seedProduct(db, held, "Held"); });
  std::vector<LedgerTransaction> bought;
  for (int t = 0; t < 30; ++t)
    bought.push_back(space.bought(t % 3 ? std::optional<Uuid>(space.shop.id) : std::nullopt));
  // Written a line per transaction in turn, so a transaction's lines are
  // not neighbours.
  std::vector<Uuid> lines;
  for (int round = 0; round < 6; ++round)
    for (const auto& t : bought)
      lines.push_back(space.line(t, round == 5 ? std::optional<Uuid>(held) : std::nullopt));
  std::vector<Uuid> lowered;
  for (std::size_t i = 7; i < lines.size(); i += 41) {
    lowered.push_back(lines[i]);
    std::string text = lines[i].uuidString();
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    space.write([&](Connection& db) {
      db.prepare("UPDATE receiptLineItem SET id = ?1 WHERE id = ?2")
          .bindAll(text, lines[i].uuidString())
          .run();
    });
  }
  const auto stampOf = [&](const std::string& id) {
    return space.text("SELECT updatedAt FROM receiptLineItem WHERE lower(id) = lower('" + id +
                      "')");
  };
  std::vector<std::string> stampsBefore;
  for (const auto& line : lines) stampsBefore.push_back(stampOf(line.uuidString()));

  const std::vector<Product> made = {{.id = Uuid::random(), .name = "One"},
                                     {.id = Uuid::random(), .name = "Two"},
                                     {.id = Uuid::random(), .name = "Three"}};
  std::unordered_map<Uuid, Uuid> links;
  std::int64_t expected = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i % 4 == 3) continue;
    links.emplace(lines[i], made[i % 3].id);
    const bool isLowered = std::find(lowered.begin(), lowered.end(), lines[i]) != lowered.end();
    if (i < 150 && !isLowered) ++expected;
  }
  for (int missing = 0; missing < 5; ++missing) links.emplace(Uuid::random(), made[0].id);

  EXPECT_EQ(space.linking.applyLinks(made, links), expected);
  std::optional<std::string> linkedStamp;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string id = lines[i].uuidString();
    const bool isLowered = std::find(lowered.begin(), lowered.end(), lines[i]) != lowered.end();
    const std::string product =
        space.text("SELECT productId FROM receiptLineItem WHERE lower(id) = lower('" + id + "')");
    const std::string stamp = stampOf(id);
    if (i >= 150) {
      EXPECT_EQ(product, held.uuidString()) << i;
      EXPECT_EQ(stamp, stampsBefore[i]) << i;
    } else if (i % 4 == 3 || isLowered) {
      EXPECT_EQ(product, "NULL") << i;
      EXPECT_EQ(stamp, stampsBefore[i]) << i;
    } else {
      EXPECT_EQ(product, made[i % 3].id.uuidString()) << i;
      if (!linkedStamp) linkedStamp = stamp;
      EXPECT_EQ(stamp, *linkedStamp) << i;
    }
  }
}

// The lines and rows read come in the order the engine's sort of the stored
// keys gives: transaction ids of mixed letter case compare as bytes, and
// equal positions fall to the line id.
TEST(SqlProductLinking, LinesReadWithRowsComeInTheStoredKeysOrder) {
  LinkingSpace space;
  std::vector<LedgerTransaction> bought;
  for (int t = 0; t < 8; ++t)
    bought.push_back(space.bought(t % 2 ? std::optional<Uuid>(space.shop.id) : std::nullopt));
  std::vector<Uuid> lines;
  for (int round = 0; round < 3; ++round)
    for (const auto& t : bought) lines.push_back(space.line(t));
  const auto change = [&](const std::string& sql) {
    space.write([&](Connection& db) {
      db.exec("PRAGMA defer_foreign_keys = ON");
      db.exec(sql);
    });
  };
  // Half the transactions under lower-case ids, and positions that tie,
  // run backwards and go below zero.
  for (std::size_t t = 0; t < bought.size(); t += 2) {
    const std::string id = bought[t].id.uuidString();
    std::string sql;
    for (const char* table : {"receiptLineItem", "entry"})
      sql += std::string("UPDATE ") + table +
             " SET transactionId = lower(transactionId) WHERE transactionId = '" + id + "';";
    change(sql + "UPDATE ledgerTransaction SET id = lower(id) WHERE id = '" + id + "'");
  }
  change("UPDATE receiptLineItem SET sortOrder = (rowid * 7) % 3 - 1");
  const auto expectStoredOrder = [&](const char* step) {
    std::vector<std::pair<std::string, std::int64_t>> expected;
    space.write([&](Connection& db) {
      Statement rows = db.prepare(
          "SELECT r.id, r.rowid FROM receiptLineItem r\n"
          "JOIN ledgerTransaction t ON t.id = r.transactionId\n"
          "WHERE r.productId IS NULL AND r.kind = 'product' AND t.deletedAt IS NULL\n"
          "ORDER BY r.transactionId, r.sortOrder, r.id");
      while (rows.step()) expected.emplace_back(rows.text(0), rows.int64(1));
    });
    const UnlinkedLines read = space.linking.unlinkedProductLinesWithRows();
    ASSERT_EQ(read.lines.size(), expected.size()) << step;
    ASSERT_EQ(read.rows.size(), expected.size()) << step;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(read.lines[i].first.id.uuidString(), expected[i].first) << step << " " << i;
      EXPECT_EQ(read.rows[i], expected[i].second) << step << " " << i;
    }
    EXPECT_EQ(space.linking.unlinkedProductLines(), read.lines) << step;
  };
  expectStoredOrder("as stored");
  change("UPDATE receiptLineItem SET sortOrder = 4");
  expectStoredOrder("every position the same");
}

// Links that carry the rows their lines were read at: each line takes its
// own product, also when its row has moved, another line holds its row or
// it was linked or removed meanwhile; the count is of the lines that took
// a product.
TEST(SqlProductLinking, LinksAtReadRowsReachTheirOwnLinesOnly) {
  LinkingSpace space;
  const Uuid held = Uuid::random();
  space.write([&](Connection& db) { testing::seedProduct(db, held, "Held"); });
  const auto t = space.bought(space.shop.id);
  std::vector<Uuid> lines;
  for (int i = 0; i < 6; ++i) lines.push_back(space.line(t));
  std::vector<Product> made;
  for (int i = 0; i < 6; ++i)
    made.push_back({.id = Uuid::random(), .name = "P" + std::to_string(i)});
  const auto linksOf = [&](const UnlinkedLines& read) {
    std::vector<LineLink> links;
    for (std::size_t k = 0; k < read.lines.size(); ++k) {
      const auto at = std::find(lines.begin(), lines.end(), read.lines[k].first.id);
      links.push_back({*at, read.rows[k], made[static_cast<std::size_t>(at - lines.begin())].id});
    }
    return links;
  };

  // All rows as read.
  {
    LinkingSpace same;
    const auto u = same.bought(same.shop.id);
    std::vector<Uuid> own;
    for (int i = 0; i < 3; ++i) own.push_back(same.line(u));
    const UnlinkedLines read = same.linking.unlinkedProductLinesWithRows();
    std::vector<LineLink> links;
    for (std::size_t k = 0; k < read.lines.size(); ++k)
      links.push_back({read.lines[k].first.id, read.rows[k], made[k].id});
    EXPECT_EQ(same.linking.applyLineLinks({made[0], made[1], made[2]}, links), 3);
    for (std::size_t k = 0; k < read.lines.size(); ++k)
      EXPECT_EQ(same.productOf(read.lines[k].first.id), made[k].id.uuidString()) << k;
  }

  const std::vector<LineLink> links = linksOf(space.linking.unlinkedProductLinesWithRows());
  space.write([&](Connection& db) {
    const auto id = [&](int i) {
      return "'" + lines[static_cast<std::size_t>(i)].uuidString() + "'";
    };
    db.exec("DELETE FROM receiptLineItem WHERE id = " + id(1));
    db.exec("UPDATE receiptLineItem SET productId = '" + held.uuidString() +
            "' WHERE id = " + id(2));
    db.exec("UPDATE receiptLineItem SET rowid = rowid + 1000 WHERE id = " + id(3));
    // Lines 4 and 5 swap rows.
    db.exec("UPDATE receiptLineItem SET rowid = -rowid WHERE id IN (" + id(4) + ", " + id(5) + ")");
    db.exec("UPDATE receiptLineItem SET rowid = -(SELECT rowid FROM receiptLineItem WHERE id = " +
            id(5) + ") WHERE id = " + id(4));
    db.exec("UPDATE receiptLineItem SET rowid = -(SELECT rowid FROM receiptLineItem WHERE id = " +
            id(4) + ") WHERE id = " + id(5) + " AND rowid < 0");
  });
  EXPECT_EQ(space.linking.applyLineLinks(made, links), 4);
  for (int i : {0, 3, 4, 5})
    EXPECT_EQ(space.productOf(lines[static_cast<std::size_t>(i)]),
              made[static_cast<std::size_t>(i)].id.uuidString())
        << i;
  EXPECT_EQ(space.productOf(lines[2]), held.uuidString());
  EXPECT_EQ(
      space.text("SELECT COUNT(*) FROM receiptLineItem WHERE id = '" + lines[1].uuidString() + "'"),
      "0");
}

// A fixed id, the same in every space: `kind` tells what it names.
Uuid fixedId(int kind, int n) {
  char text[37];
  std::snprintf(text, sizeof text, "%08X-0000-4000-8000-%012X", kind, n);
  return *Uuid::parse(text);
}

// A ledger of many unlinked lines over many days, with fixed ids, linked as
// the backfill links them (at the rows read, from the compact read): with
// `rowByRow` beside a trigger on line updates that does nothing, which keeps
// every update's triggers in place. What the link leaves, as text: the
// lines' products, their kept copies by day, the sync log (in its order,
// without times) and the line table's schema.
struct LinkedLedger {
  std::int64_t linked = 0;
  std::string lines, days, outbox, schema;
  bool setAside = false;
};
LinkedLedger linkedLedger(bool rowByRow, bool syncRecords) {
  LinkingSpace space;
  constexpr int kTransactions = 90, kLinesEach = 4;
  std::vector<Uuid> products;
  space.write([&](Connection& db) {
    for (int p = 0; p < 3; ++p) {
      products.push_back(fixedId(1, p));
      testing::seedProduct(db, products.back(), "P" + std::to_string(p));
    }
    for (int i = 0; i < kTransactions; ++i) {
      LedgerTransaction t = testing::makeCategorised(space.account.id, space.a.id, -900,
                                                     {2025, 1 + i % 12, 1 + (i * 7) % 28});
      t.id = fixedId(2, i);
      t.payeeID = space.shop.id;
      testing::seedTransaction(db, t, {.trashed = i == 7});
      for (int k = 0; k < kLinesEach; ++k) {
        const int n = i * kLinesEach + k;
        Statement line = db.prepare(
            "INSERT INTO receiptLineItem (id, transactionId, productId, categoryId, rawText, "
            "quantityMilli, lineTotalMinor, currency, kind, sortOrder, createdAt, updatedAt) "
            "VALUES (?1, ?2, ?3, ?4, 'Line', ?5, ?6, 'EUR', ?7, ?8, '2025-01-01 00:00:00.000', "
            "'2025-01-01 00:00:00.000')");
        line.bind(1, fixedId(3, n).uuidString());
        line.bind(2, t.id.uuidString());
        // Every tenth line already has a product; every fifteenth is a discount.
        if (n % 10 == 0)
          line.bind(3, products[0].uuidString());
        else
          line.bindNull(3);
        line.bind(4, space.a.id.uuidString());
        line.bind(5, std::int64_t{1000} * (1 + n % 3));
        line.bind(6, std::int64_t{100 + n});
        line.bind(7, std::string(n % 15 == 0 ? "adjustment" : "product"));
        line.bind(8, std::int64_t{k});
        line.run();
      }
    }
    // A change already waiting for one of them keeps its place in the log.
    db.exec(
        "INSERT INTO syncOutbox (recordType, recordID, isDeletion, changedAt) VALUES "
        "('ledgerTransaction', '" +
        fixedId(2, 40).uuidString() + "', 0, '2024-01-01 00:00:00.000')");
    if (rowByRow)
      db.exec(
          "CREATE TRIGGER lineWatch AFTER UPDATE OF productId ON receiptLineItem WHEN 0 "
          "BEGIN SELECT 1; END");
    if (syncRecords) db.exec("UPDATE syncControl SET enabled = 1 WHERE id = 1");
  });
  LinkedLedger result;
  space.write([&](Connection& db) { result.setAside = detail::LineLinkAside(db, 300).isAside(); });
  const UnlinkedLineTexts read = unlinkedLineTexts(space.database);
  EXPECT_TRUE(read.kept.has_value());
  std::vector<LineLink> links;
  for (std::size_t k = 0; k < read.ids.size(); ++k)
    links.push_back({read.ids[k], read.rows[k], products[k % products.size()], k});
  result.linked = space.linking.applyLineLinks({}, links, read.kept ? &*read.kept : nullptr);
  space.expectKeptTotals();
  result.lines = space.text(
      "SELECT group_concat(id || ' ' || ifnull(productId, '-'), char(10)) FROM (SELECT * FROM "
      "receiptLineItem ORDER BY id)");
  result.days = space.text(
      "SELECT group_concat(day || ' ' || transactionId || ' ' || id || ' ' || ifnull(productId, "
      "'-'), char(10)) FROM (SELECT * FROM productLineDay ORDER BY day, transactionId, id)");
  result.outbox = space.text(
      "SELECT group_concat(recordType || ' ' || recordID || ' ' || isDeletion, char(10)) FROM "
      "(SELECT * FROM syncOutbox ORDER BY rowid)");
  result.schema = space.text(
      "SELECT group_concat(name || ' ' || sql, char(10)) FROM (SELECT * FROM sqlite_schema WHERE "
      "tbl_name = 'receiptLineItem' AND name != 'lineWatch' ORDER BY name)");
  return result;
}

// Linked with the sync's trigger and the product index set aside, the lines,
// their kept rows and the sync log end as linked row by row, with sync
// recording and not, and the triggers and index are as they were.
TEST(SqlProductLinking, ManyLinksAtReadRowsLeaveWhatLinkingRowByRowLeaves) {
  for (const bool sync : {false, true}) {
    SCOPED_TRACE(sync ? "sync records" : "sync records nothing");
    const LinkedLedger aside = linkedLedger(false, sync);
    const LinkedLedger rows = linkedLedger(true, sync);
    EXPECT_TRUE(aside.setAside);
    EXPECT_FALSE(rows.setAside);
    EXPECT_GT(aside.linked, 250);
    EXPECT_EQ(aside.linked, rows.linked);
    EXPECT_EQ(aside.lines, rows.lines);
    EXPECT_EQ(aside.days, rows.days);
    EXPECT_EQ(aside.outbox, rows.outbox);
    EXPECT_EQ(aside.schema, rows.schema);
    // One change for each of the 89 live transactions, whose lines were all
    // linked, the waiting one kept first.
    const auto changes = std::count(rows.outbox.begin(), rows.outbox.end(), '\n') + 1;
    EXPECT_EQ(changes, sync ? 89 : 1);
    EXPECT_EQ(rows.outbox.substr(0, rows.outbox.find('\n')),
              "ledgerTransaction " + fixedId(2, 40).uuidString() + " 0");
  }
}

// The sync's trigger is set aside only in the form it is caught up for.
TEST(SqlProductLinking, ALinkKeepsAnAlteredSyncTriggerInPlace) {
  LinkingSpace space;
  space.write([&](Connection& db) {
    db.exec("UPDATE syncControl SET enabled = 1 WHERE id = 1");
    db.exec("DROP TRIGGER sync_receiptLineItem_update");
    db.exec(
        "CREATE TRIGGER sync_receiptLineItem_update AFTER UPDATE ON receiptLineItem BEGIN "
        "INSERT OR REPLACE INTO syncOutbox (recordType, recordID, isDeletion, changedAt) "
        "VALUES ('receiptLineItem', NEW.id, 0, 'x'); END");
  });
  space.write([&](Connection& db) {
    detail::LineLinkAside aside(db, 1);
    EXPECT_FALSE(aside.isAside());
    EXPECT_EQ(db.queryInt64("SELECT COUNT(*) FROM sqlite_schema WHERE name = "
                            "'sync_receiptLineItem_update'"),
              1);
  });
}

// Damaged lines fail the read with the first of them in line order, whether
// a row does not read at all or its values do not convert, however the rows
// are stored.
TEST(SqlProductLinking, TheFirstBadLineInLineOrderFailsTheRead) {
  struct Case {
    const char* stored;  // SQL for the line stored first, later in line order
    const char* placed;  // SQL for the line stored second, first in line order
    bool placedFails;
    const char* field;
  };
  const std::vector<Case> cases = {
      {"quantityUnit = 'bushel'", "quantityUnit = 'bushel'", true, "quantityUnit"},
      {"updatedAt = 'garbage'", "quantityUnit = 'bushel'", true, "quantityUnit"},
      {"quantityUnit = 'bushel'", "updatedAt = 'garbage'", true, "updatedAt"},
      {"updatedAt = 'garbage'", "sortOrder = 0", false, "updatedAt"},
  };
  for (const Case& c : cases) {
    LinkingSpace space;
    auto one = space.bought(space.shop.id);
    auto two = space.bought(space.shop.id);
    if (two.id.uuidString() < one.id.uuidString()) std::swap(one, two);
    const Uuid stored = space.line(two);
    const Uuid placed = space.line(one);
    space.write([&](Connection& db) {
      for (const auto& [set, id] : {std::pair{c.stored, stored}, std::pair{c.placed, placed}})
        db.prepare(std::string("UPDATE receiptLineItem SET ") + set + " WHERE id = ?1")
            .bind(1, id.uuidString())
            .run();
    });
    const Uuid failing = c.placedFails ? placed : stored;
    EXPECT_EQ(
        thrownFailure<CofferDBError>([&] { space.linking.unlinkedProductLines(); }),
        CofferDBError(CofferDBError::CorruptRow{"receiptLineItem", failing.uuidString(), c.field}))
        << c.stored << " / " << c.placed;
  }
}

}  // namespace
}  // namespace sql_product_linking_test
}  // namespace coffer
