// The kept groups of product lines against the reads of the lines, on a
// real encrypted file, after each kind of change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "db/access/database_pool.h"
#include "db/access/migrator.h"
#include "db/figures/sql_assistant_queries.h"
#include "db/figures/sql_grouping_repository.h"
#include "db/kept/kept_line_days_internal.h"
#include "db/kept/kept_product_lines_internal.h"
#include "db/kept/kept_totals.h"
#include "db/keys/database_key.h"
#include "db/records/ledger_records.h"
#include "db/repositories/sql_app_import_repository.h"
#include "db/repositories/sql_product_linking.h"
#include "db/repositories/sql_product_repository.h"
#include "db/repositories/unlinked_line_texts.h"
#include "db/sync/sql_sync_store.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/record_test_support.h"

namespace coffer {
namespace kept_product_lines_test {
namespace {

using testing::makeAccount;
using testing::makeCategory;
using testing::makeEntry;
using testing::seedProduct;
using testing::seedReceiptLine;
using testing::seedTransaction;

const CalendarDate kToday{2025, 6, 15};
const CurrencyCode kEUR("EUR");

LedgerTransaction purchase(CalendarDate date, const Account& account, const Category& category) {
  LedgerTransaction t;
  t.id = Uuid::random();
  t.date = date;
  t.entries = {makeEntry(account.id, -1000, "EUR"),
               makeEntry(account.id, 1000, "EUR", category.id)};
  return t;
}

// What the reads of a short period by product answer, each read's error
// in place of its answer.
struct PeriodReads {
  std::optional<AggregateOutcome<std::vector<QuantityFigure>>> quantities;
  std::vector<std::optional<AggregateOutcome<std::vector<ObservationSpan>>>> spans;
  std::vector<std::optional<AggregateOutcome<std::vector<GroupedObservation>>>> observations;
  // Those with their universe, then the universe, when read together.
  std::optional<std::pair<AggregateOutcome<std::vector<GroupedObservation>>,
                          AggregateOutcome<std::vector<GroupedObservation>>>>
      withUniverse;
  std::optional<GatheredObservations> gathered;
  std::vector<std::string> errors;
};

// The lines without a product of live transactions, counted from the lines.
std::int64_t unlinkedLines(Connection& db) {
  return db
      .queryInt64(
          "SELECT COUNT(*) FROM receiptLineItem r JOIN ledgerTransaction t ON t.id = "
          "r.transactionId WHERE r.productId IS NULL AND r.kind = 'product' AND t.deletedAt IS "
          "NULL")
      .value_or(-1);
}

class KeptProductLines : public ::testing::Test {
 protected:
  testing::TempFolder folder;
  AppDatabase database =
      AppDatabase::open(folder.file("ledger.db"), DatabaseKey::fromBytes(testing::keyBytes(7)));
  SqlAssistantQueries queries{database};
  SqlGroupingRepository grouping{database};
  SqlProductLinking linking{database};
  SqlProductRepository products{database};
  Account a = makeAccount("Current", "EUR");
  Category food = makeCategory("Food");
  Uuid milk = Uuid::random(), juice = Uuid::random(), twin = Uuid::random(), gone = Uuid::random();
  LedgerTransaction first = purchase({2025, 3, 1}, a, food),
                    second = purchase({2025, 3, 1}, a, food),
                    third = purchase({2025, 4, 2}, a, food),
                    fourth = purchase({2024, 12, 9}, a, food);
  Uuid milkLine, looseLine, unnamedLine, middleLine;

  void SetUp() override {
    write([&](Connection& db) {
      testing::seedAccount(db, a);
      testing::seedCategory(db, food);
      for (const auto* t : {&first, &second, &third, &fourth}) seedTransaction(db, *t);
      seedProduct(db, milk, "Milk");
      seedProduct(db, juice, "Juice");
      // Two units of one product whose sums tie: their first lines order them.
      seedProduct(db, twin, "Twin");
      seedProduct(db, gone, "Gone");
      milkLine = seedReceiptLine(db, first.id, food.id, {milk, "MILK", 2000, {}, 300});
      looseLine = seedReceiptLine(db, first.id, food.id, {milk, "MILK LOOSE", 1500, {}, 250});
      seedReceiptLine(db, second.id, food.id, {milk, "MILK UNIT", 1500, "unit", 120});
      seedReceiptLine(db, second.id, food.id, {juice, "JUICE 1L", 1000, "litre", 100});
      seedReceiptLine(db, third.id, food.id, {juice, "JUICE KG", 500, "kilogram", 90});
      seedReceiptLine(db, third.id, food.id, {juice, "JUICE", 3000, "unit", 450});
      seedReceiptLine(db, fourth.id, food.id, {twin, "TWIN WHOLE", 1000, {}, 200});
      seedReceiptLine(db, third.id, food.id, {twin, "TWIN WEIGHED", 1500, {}, 200});
      seedReceiptLine(db, third.id, food.id, {gone, "GONE", 1000, {}, 70});
      unnamedLine = seedReceiptLine(db, third.id, food.id, {{}, "BAG", 1000, {}, 10});
      seedReceiptLine(db, third.id, food.id, {{}, "Coupon", 1000, {}, -50, "EUR", "adjustment"});
      // Positions decide the order of lines of one transaction.
      db.prepare("UPDATE receiptLineItem SET sortOrder = 2 WHERE id = ?1")
          .bindAll(milkLine.uuidString())
          .run();
    });
  }

  void write(const std::function<void(Connection&)>& change) { database.writer().write(change); }
  void exec(const std::string& sql) {
    write([&](Connection& db) { db.exec(sql); });
  }

  GroupedQuery spansQuery(GroupStatistic statistic) const {
    return GroupedQuery{
        StatisticsUniverse::lines, {}, GroupDimension::product, statistic, kEUR, kToday};
  }

  // The kept table equals one rebuilt from the lines as they are now, once
  // the ends left as bounds are found again; until then the kept reads
  // leave the answers to the lines.
  void expectKeptAsRebuilt() {
    const bool bounds = database.writer().read([](Connection& db) {
      return db.queryInt64("SELECT COUNT(*) FROM productLineTotal WHERE stale != 0").value_or(0) >
             0;
    });
    if (bounds) {
      EXPECT_FALSE(database.writer().read(
          [&](Connection& db) { return detail::keptQuantities(db, {}, kToday, kEUR); }));
      EXPECT_FALSE(queries.keptProductSpans(spansQuery(GroupStatistic::median)));
    }
    database.writer().write([&](Connection& db) {
      detail::settleKeptProductLines(db);
      if (const std::optional<std::int64_t> count = detail::keptUnlinkedLineCount(db)) {
        EXPECT_EQ(*count, unlinkedLines(db));
      }
      for (const char* table : {"productLineTotal", "productLinePrice"}) {
        const std::optional<KeptTotalsDifference> difference = checkKeptTable(db, table);
        EXPECT_EQ(difference, std::nullopt) << describe(*difference);
      }
    });
  }

  // From the first day of the seeded lines through the last, both kept.
  GroupedQuery periodQuery(GroupStatistic statistic) const {
    GroupedQuery query = spansQuery(statistic);
    query.filter = TransactionFilter::fromThrough({2025, 3, 1}, {2025, 4, 2});
    return query;
  }
  PeriodReads periodReads() {
    const GroupedQuery minimum = periodQuery(GroupStatistic::minimum);
    PeriodReads reads;
    auto attempt = [&](auto read) -> std::optional<decltype(read())> {
      try {
        return read();
      } catch (const std::exception& error) {
        reads.errors.push_back(error.what());
        return std::nullopt;
      }
    };
    reads.quantities = attempt([&] { return queries.quantities(minimum.filter, kToday, kEUR); });
    for (GroupStatistic statistic : {GroupStatistic::median, GroupStatistic::maximum})
      reads.spans.push_back(
          attempt([&] { return grouping.observationSpans(periodQuery(statistic)); }));
    for (GroupStatistic statistic : {GroupStatistic::minimum, GroupStatistic::maximum})
      reads.observations.push_back(
          attempt([&] { return grouping.observations(periodQuery(statistic)); }));
    if (auto both = attempt([&] { return grouping.observationsWithUniverse(minimum); });
        both && *both)
      reads.withUniverse.emplace(std::move((*both)->observations), std::move((*both)->universe));
    reads.gathered =
        attempt([&] { return grouping.gatheredWithUniverse(minimum); }).value_or(std::nullopt);
    // A group's sightings come in no particular order, and its unit counts
    // only when every line has it.
    if (reads.gathered)
      for (ObservationGroup& group : reads.gathered->groups.value) {
        if (!group.sameUnit) group.unit.reset();
        std::sort(group.sightings.begin(), group.sightings.end(),
                  [](const Sighting& a, const Sighting& b) {
                    return std::tie(a.date, a.amount.minorUnits) <
                           std::tie(b.date, b.amount.minorUnits);
                  });
      }
    return reads;
  }

  // The lines and products are numbered in keptLineNumber, none of them in
  // the movements' keptIdNumber.
  static void expectLinesNumberedApart(Connection& db) {
    EXPECT_EQ(db.queryInt64("SELECT COUNT(*) FROM keptIdNumber WHERE id IN (SELECT id FROM "
                            "receiptLineItem UNION SELECT id FROM product)"),
              0);
  }

  // The kept copies of the lines by day are the lines the join finds, and
  // the reads of a short period answer from them as they do from the join,
  // which they read once a trigger of the copies is gone.
  PeriodReads expectLineDaysAgree() {
    database.writer().write([&](Connection& db) {
      for (const char* table : {"productLineDay", "productLinePrice"}) {
        const std::optional<KeptTotalsDifference> difference = checkKeptTable(db, table);
        EXPECT_EQ(difference, std::nullopt) << describe(*difference);
      }
      EXPECT_TRUE(detail::keptLinesOfDates(db, {"2025-03-01", "2025-04-02"}));
      expectLinesNumberedApart(db);
    });
    const PeriodReads kept = periodReads();
    // The narrow copies, where they serve, answer as the wide ones do.
    const std::string narrowTrigger = database.writer().read([](Connection& db) {
      Statement sql =
          db.prepare("SELECT sql FROM sqlite_schema WHERE name = 'productLinePrice_dayUpdate'");
      return sql.step() ? sql.text(0) : std::string();
    });
    EXPECT_FALSE(narrowTrigger.empty());
    exec("DROP TRIGGER productLinePrice_dayUpdate");
    database.writer().read([&](Connection& db) {
      EXPECT_FALSE(detail::keptLineNumbersOfDates(db, {"2025-03-01", "2025-04-02"}));
    });
    const PeriodReads wide = periodReads();
    exec(narrowTrigger);
    EXPECT_EQ(kept.gathered, wide.gathered);
    EXPECT_EQ(kept.errors, wide.errors);
    const std::string trigger = database.writer().read([](Connection& db) {
      Statement sql = db.prepare(
          "SELECT sql FROM sqlite_schema WHERE name = 'productLineDay_transactionUpdate'");
      return sql.step() ? sql.text(0) : std::string();
    });
    EXPECT_FALSE(trigger.empty());
    exec("DROP TRIGGER productLineDay_transactionUpdate");
    database.writer().read([&](Connection& db) {
      EXPECT_FALSE(detail::keptLinesOfDates(db, {"2025-03-01", "2025-04-02"}));
    });
    const PeriodReads joined = periodReads();
    exec(trigger);
    EXPECT_EQ(kept.quantities, joined.quantities);
    EXPECT_EQ(kept.spans, joined.spans);
    EXPECT_EQ(kept.observations, joined.observations);
    EXPECT_EQ(kept.withUniverse, joined.withUniverse);
    EXPECT_EQ(kept.gathered, joined.gathered);
    EXPECT_EQ(kept.errors, joined.errors);
    return kept;
  }

  // The kept reads answer and agree with the reads of the lines.
  void expectKeptAgree(const std::string& step) {
    SCOPED_TRACE(step);
    database.writer().read([&](Connection& db) {
      EXPECT_TRUE(detail::keptLineNumbersOfDates(db, {"2025-03-01", "2025-04-02"}));
    });
    const PeriodReads period = expectLineDaysAgree();
    ASSERT_TRUE(period.quantities && period.spans.front());
    EXPECT_FALSE(period.quantities->value.empty());
    EXPECT_FALSE(period.spans.front()->value.empty());
    expectKeptAsRebuilt();
    const std::int64_t unlinked = database.writer().read([&](Connection& db) {
      EXPECT_EQ(detail::keptUnlinkedLineCount(db), unlinkedLines(db));
      return unlinkedLines(db);
    });
    EXPECT_EQ(linking.unlinkedProductLineCount(), unlinked);
    const auto kept = database.writer().read(
        [&](Connection& db) { return detail::keptQuantities(db, {}, kToday, kEUR); });
    ASSERT_TRUE(kept.has_value());
    // Every stored day lies in this window, which the kept groups do not serve.
    const TransactionFilter everyDay = TransactionFilter::fromThrough({1, 1, 1}, {9999, 12, 31});
    EXPECT_EQ(queries.quantities({}, kToday, kEUR), queries.quantities(everyDay, kToday, kEUR));
    EXPECT_FALSE(kept->value.empty());
    for (GroupStatistic statistic : {GroupStatistic::median, GroupStatistic::maximum}) {
      const GroupedQuery query = spansQuery(statistic);
      const auto spans = queries.keptProductSpans(query);
      ASSERT_TRUE(spans.has_value());
      AggregateOutcome<std::vector<ObservationSpan>> lines = grouping.observationSpans(query);
      std::erase_if(lines.value,
                    [](const ObservationSpan& span) { return span.first.key.id == "-"; });
      EXPECT_EQ(*spans, lines);
    }
  }
};

TEST_F(KeptProductLines, StayExactThroughEveryKindOfChange) {
  expectKeptAgree("seeded");
  {
    // The twin's two units tie in money and name; the earlier first line goes first.
    std::vector<std::optional<PackageUnit>> units;
    for (const QuantityFigure& figure : queries.quantities({}, kToday, kEUR).value)
      if (figure.name == "Twin") units.push_back(figure.unit);
    EXPECT_EQ(units,
              (std::vector<std::optional<PackageUnit>>{std::nullopt, PackageUnit::kilogram}));
  }

  // The kept end `end` of the twin's group of whole lines.
  auto twinEnd = [&](const char* end) {
    return std::string("(SELECT ") + end +
           " FROM productLineTotal WHERE kind = 0 AND unit = 0 AND key = '" + twin.uuidString() +
           "')";
  };
  Uuid bag;
  const std::vector<std::pair<std::string, std::function<void(Connection&)>>> steps = {
      {"line added",
       [&](Connection& db) {
         seedReceiptLine(db, fourth.id, food.id, {juice, "JUICE OLD", 2500, {}, 600});
       }},
      {"lines added around others of their group",
       [&](Connection& db) {
         seedReceiptLine(db, fourth.id, food.id, {milk, "MILK EARLY", 1000, {}, 80});
         middleLine = seedReceiptLine(db, second.id, food.id, {milk, "MILK MIDDLE", 3000, {}, 330});
         seedReceiptLine(db, third.id, food.id, {milk, "MILK LATE", 1000, {}, 90});
       }},
      {"a line inside its group edited",
       [&](Connection& db) {
         db.prepare(
               "UPDATE receiptLineItem SET lineTotalMinor = 345, quantityMilli = 4000 WHERE id = "
               "?1")
             .bindAll(middleLine.uuidString())
             .run();
       }},
      {"a line inside its group moved to another product",
       [&](Connection& db) {
         db.prepare("UPDATE receiptLineItem SET productId = ?1 WHERE id = ?2")
             .bindAll(juice.uuidString(), middleLine.uuidString())
             .run();
       }},
      {"a line inside its group moved back and deleted",
       [&](Connection& db) {
         db.prepare("UPDATE receiptLineItem SET productId = ?1 WHERE id = ?2")
             .bindAll(milk.uuidString(), middleLine.uuidString())
             .run();
         db.prepare("DELETE FROM receiptLineItem WHERE id = ?1")
             .bindAll(middleLine.uuidString())
             .run();
       }},
      {"amount, quantity and unit edited",
       [&](Connection& db) {
         db.prepare(
               "UPDATE receiptLineItem SET lineTotalMinor = 310, quantityMilli = 1250, "
               "quantityUnit = 'litre' WHERE id = ?1")
             .bindAll(looseLine.uuidString())
             .run();
       }},
      {"position changed",
       [&](Connection& db) {
         db.prepare("UPDATE receiptLineItem SET sortOrder = -1 WHERE id = ?1")
             .bindAll(milkLine.uuidString())
             .run();
       }},
      {"line moved to another transaction",
       [&](Connection& db) {
         db.prepare("UPDATE receiptLineItem SET transactionId = ?1 WHERE id = ?2")
             .bindAll(fourth.id.uuidString(), milkLine.uuidString())
             .run();
       }},
      {"line linked to a product",
       [&](Connection& db) {
         db.prepare("UPDATE receiptLineItem SET productId = ?1 WHERE id = ?2")
             .bindAll(juice.uuidString(), unnamedLine.uuidString())
             .run();
       }},
      {"line unlinked",
       [&](Connection& db) {
         db.prepare("UPDATE receiptLineItem SET productId = NULL WHERE id = ?1")
             .bindAll(looseLine.uuidString())
             .run();
       }},
      {"transaction trashed",
       [&](Connection& db) {
         db.prepare("UPDATE ledgerTransaction SET deletedAt = '2025-05-01T00:00:00Z' WHERE id = ?1")
             .bindAll(third.id.uuidString())
             .run();
       }},
      {"transaction restored",
       [&](Connection& db) {
         db.prepare("UPDATE ledgerTransaction SET deletedAt = NULL WHERE id = ?1")
             .bindAll(third.id.uuidString())
             .run();
       }},
      {"transaction redated",
       [&](Connection& db) {
         db.prepare("UPDATE ledgerTransaction SET date = '2023-01-31' WHERE id = ?1")
             .bindAll(second.id.uuidString())
             .run();
       }},
      {"product deleted",
       [&](Connection& db) {
         db.prepare("DELETE FROM product WHERE id = ?1").bindAll(gone.uuidString()).run();
       }},
      {"line deleted",
       [&](Connection& db) {
         db.prepare("DELETE FROM receiptLineItem WHERE id = ?1")
             .bindAll(milkLine.uuidString())
             .run();
       }},
      {"line written before its transaction",
       [&](Connection& db) {
         db.exec("PRAGMA defer_foreign_keys = ON");
         const LedgerTransaction late = purchase({2025, 5, 5}, a, food);
         seedReceiptLine(db, late.id, food.id, {milk, "MILK LATE", 1000, {}, 95});
         seedTransaction(db, late);
       }},
      {"transaction deleted",
       [&](Connection& db) {
         db.prepare("DELETE FROM ledgerTransaction WHERE id = ?1")
             .bindAll(fourth.id.uuidString())
             .run();
       }},
      {"a group of several days and positions",
       [&](Connection& db) {
         seedReceiptLine(db, second.id, food.id, {twin, "TWIN A", 1000, {}, 10});
         seedReceiptLine(db, first.id, food.id, {twin, "TWIN B", 1000, {}, 11});
         seedReceiptLine(db, first.id, food.id, {twin, "TWIN C", 2000, {}, 12});
         seedReceiptLine(db, third.id, food.id, {twin, "TWIN D", 1000, {}, 13});
         db.exec("UPDATE receiptLineItem SET sortOrder = 5 WHERE rawText = 'TWIN B'");
       }},
      {"its first line deleted",
       [&](Connection& db) {
         db.exec("DELETE FROM receiptLineItem WHERE id = " + twinEnd("firstId"));
       }},
      {"its last line edited",
       [&](Connection& db) {
         db.exec("UPDATE receiptLineItem SET lineTotalMinor = 14 WHERE id = " + twinEnd("lastId"));
       }},
      {"its leading line deleted",
       [&](Connection& db) {
         db.exec("DELETE FROM receiptLineItem WHERE id = " + twinEnd("leadId"));
       }},
      {"its last line moved to the day of the others",
       [&](Connection& db) {
         db.prepare("UPDATE receiptLineItem SET transactionId = ?1 WHERE id = " + twinEnd("lastId"))
             .bindAll(first.id.uuidString())
             .run();
       }},
      {"a line without a product added and deleted beside one left",
       [&](Connection& db) {
         bag = seedReceiptLine(db, first.id, food.id, {{}, "BAG", 1000, {}, 10});
         const Uuid gone = seedReceiptLine(db, first.id, food.id, {{}, "BOX", 1000, {}, 20});
         db.prepare("DELETE FROM receiptLineItem WHERE id = ?1").bindAll(gone.uuidString()).run();
       }},
  };
  for (const auto& [step, change] : steps) {
    write(change);
    expectKeptAgree(step);
  }

  // A transaction's lines deleted and written again, as a save of its
  // receipt does, take back every end they were without a look at the
  // other lines.
  write([&](Connection& db) {
    db.exec("CREATE TEMP TABLE saved AS SELECT * FROM receiptLineItem LIMIT 0");
    for (const LedgerTransaction* t : {&first, &third}) {
      db.prepare("INSERT INTO temp.saved SELECT * FROM receiptLineItem WHERE transactionId = ?1")
          .bindAll(t->id.uuidString())
          .run();
      db.prepare("DELETE FROM receiptLineItem WHERE transactionId = ?1")
          .bindAll(t->id.uuidString())
          .run();
    }
    EXPECT_GT(db.queryInt64("SELECT COUNT(*) FROM productLineTotal WHERE stale != 0"), 0);
    db.exec("INSERT INTO receiptLineItem SELECT * FROM temp.saved ORDER BY rowid");
    EXPECT_EQ(db.queryInt64("SELECT COUNT(*) FROM productLineTotal WHERE stale != 0"), 0);
    db.exec("DROP TABLE temp.saved");
  });
  expectKeptAgree("lines saved again");

  // A line's currency changed: the reads in one currency refuse the kept
  // groups then, and take them again once it is changed back.
  const std::string twinFirst = database.writer().read([&](Connection& db) {
    Statement first = db.prepare("SELECT " + twinEnd("firstId"));
    return first.step() ? first.text(0) : std::string();
  });
  for (const char* currency : {"USD", "EUR"}) {
    SCOPED_TRACE(currency);
    write([&](Connection& db) {
      for (const std::string& line : {bag.uuidString(), twinFirst})
        db.prepare("UPDATE receiptLineItem SET currency = ?1 WHERE id = ?2")
            .bindAll(currency, line)
            .run();
    });
    expectKeptAsRebuilt();
  }
  expectKeptAgree("currencies changed back");

  // Linking, merging and deleting products move many lines in one write.
  Uuid early, late, bare;
  write([&](Connection& db) {
    early = seedReceiptLine(db, first.id, food.id, {{}, "OATS", 1000, {}, 40});
    late = seedReceiptLine(db, third.id, food.id, {{}, "OATS", 2000, {}, 75});
    bare = seedReceiptLine(db, third.id, food.id, {{}, "OATS BAG", 1000, "kilogram", 30});
  });
  const Product oats{.id = Uuid::random(), .name = "Oats"};
  EXPECT_EQ(linking.applyLinks({oats}, {{early, oats.id}, {late, oats.id}, {looseLine, milk}}), 3);
  expectKeptAgree("lines linked, one of a transaction left without a product");
  // A line already linked is left as it is.
  EXPECT_EQ(linking.applyLinks({}, {{bare, milk}, {early, milk}}), 1);
  expectKeptAgree("lines linked beside one already linked");
  products.deleteProduct(oats.id, milk);
  expectKeptAgree("product merged into another");
  products.deleteProduct(juice, std::nullopt);
  expectKeptAgree("product deleted, its lines left without a product");
}

// A sync apply and an import's undo that take out lines that were ends of
// their groups leave those groups settled: the loaders read them at once.
TEST_F(KeptProductLines, NarrowCopiesOfOneDayWhoseIdsLeadAlikeComeInIdOrder) {
  const Uuid alpha = Uuid::random(), beta = Uuid::random();
  const LedgerTransaction fifth = purchase({2025, 3, 15}, a, food);
  std::vector<Uuid> lines;
  write([&](Connection& db) {
    seedTransaction(db, fifth);
    seedProduct(db, alpha, "Alpha");
    seedProduct(db, beta, "Beta");
    lines.push_back(seedReceiptLine(db, fifth.id, food.id, {alpha, "ALPHA", 1000, {}, 100}));
    lines.push_back(seedReceiptLine(db, fifth.id, food.id, {beta, "BETA", 1000, {}, 100}));
    lines.push_back(seedReceiptLine(db, fifth.id, food.id, {alpha, "ALPHA 2", 1000, {}, 90}));
    lines.push_back(
        seedReceiptLine(db, fifth.id, food.id, {alpha, "ALPHA $", 1000, {}, 80, "USD"}));
  });
  // Ids of one lead numbered against their order: Alpha's first line by id
  // is its third, after Beta's, and the narrow copies come by number.
  const std::vector<std::string> ids = {
      "aaa90000-0000-4000-8000-000000000001", "aaa50000-0000-4000-8000-000000000002",
      "aaa10000-0000-4000-8000-000000000003", "aaa00000-0000-4000-8000-000000000004"};
  for (std::size_t at = 0; at < ids.size(); ++at)
    write([&](Connection& db) {
      db.prepare("UPDATE receiptLineItem SET id = ?1 WHERE id = ?2")
          .bindAll(ids[at], lines[at].uuidString())
          .run();
    });
  const PeriodReads reads = expectLineDaysAgree();
  ASSERT_TRUE(reads.gathered);
  std::vector<std::string> order;
  for (const ObservationGroup& group : reads.gathered->groups.value)
    if (group.key.label == "Alpha" || group.key.label == "Beta") order.push_back(*group.key.label);
  EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "Beta"}));
  database.writer().read([&](Connection& db) {
    EXPECT_TRUE(detail::keptLineNumbersOfDates(db, {"2025-03-01", "2025-04-02"}));
  });
}

TEST_F(KeptProductLines, ASyncApplyAndAnUndoThatDeleteLinesLeaveTheGroupsSettled) {
  auto expectSettled = [&](const std::string& step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(database.writer().read([](Connection& db) {
      return db.queryInt64("SELECT COUNT(*) FROM productLineTotal WHERE stale != 0");
    }),
              0);
    EXPECT_TRUE(queries.keptProductSpans(spansQuery(GroupStatistic::median)));
    expectKeptAgree(step);
  };
  // The latest line of the milk bought whole, and the first of the juice
  // by the litre, among lines of other transactions.
  Uuid lateMilk;
  write([&](Connection& db) {
    lateMilk = seedReceiptLine(db, third.id, food.id, {milk, "MILK LATE", 1000, {}, 90});
    seedReceiptLine(db, third.id, food.id, {juice, "JUICE 2L", 2000, "litre", 180});
  });

  // The other device's copy of the transaction without its milk line.
  SqlSyncStore store(database);
  store.enable(false);
  SyncPayload payload = store.outgoing("ledgerTransaction", third.id.uuidString()).payload.value();
  const std::string later = "2099-01-01 00:00:00.000";
  payload.modifiedAt = later;
  payload.rows["ledgerTransaction"].at(0)["updatedAt"] = SyncValue::text(later);
  std::erase_if(payload.rows["receiptLineItem"], [&](const SyncRow& row) {
    return row.at("id") == SyncValue::text(lateMilk.uuidString());
  });
  EXPECT_EQ(store.apply({{"ledgerTransaction", third.id.uuidString(), payload}}).applied, 1);
  EXPECT_EQ(database.writer().read([&](Connection& db) {
    return db.queryInt64("SELECT COUNT(*) FROM receiptLineItem WHERE id = '" +
                         lateMilk.uuidString() + "'");
  }),
            0);
  expectSettled("a sync apply that takes a line out");

  // An import whose transaction gets the earliest lines of two groups, then
  // its undo.
  SqlAppImportRepository imports(database);
  AppImportWrite w{.source = "ynab"};
  w.transactions = {purchase({2020, 1, 2}, a, food)};
  const Uuid imported = imports.write(w, testing::at("2025-06-01 09:00:00.000")).first.value();
  write([&](Connection& db) {
    seedReceiptLine(db, w.transactions[0].id, food.id, {milk, "MILK OLD", 1000, {}, 70});
    seedReceiptLine(db, w.transactions[0].id, food.id, {juice, "JUICE OLD", 1000, "litre", 60});
  });
  expectKeptAgree("lines on an imported transaction");
  EXPECT_EQ(imports.undo(imported), 1);
  expectSettled("an undo that takes lines out");
}

// Lines linked at the rows a read found them take their groups' columns
// from that read while nothing changed since; after a change they take them
// from the link itself, and a row that no longer holds its line has the
// groups written again.
TEST_F(KeptProductLines, LinesLinkedAsTheirReadFoundThemKeepTheGroupsExact) {
  write([&](Connection& db) {
    seedReceiptLine(db, first.id, food.id, {{}, "OIL", 750, "litre", 480});
    seedReceiptLine(db, second.id, food.id, {{}, "HAM", 1250, {}, 390});
    seedReceiptLine(db, second.id, food.id, {{}, "EGGS", 6000, "unit", 260});
    seedReceiptLine(db, fourth.id, food.id, {{}, "EGGS", 4500, "unit", 200});
    seedReceiptLine(db, fourth.id, food.id, {{}, "REFUND", 1000, "kilogram", -120});
    seedReceiptLine(db, fourth.id, food.id, {{}, "DOLLARS", 1000, {}, 99, "USD"});
    seedReceiptLine(db, third.id, food.id, {{}, "HUGE", 1000, {}, 1099511627776});
    seedReceiptLine(db, third.id, food.id, {{}, "DEBT", 1000, {}, -1099511627776});
    seedReceiptLine(db, third.id, food.id, {{}, "BULK", 1099511627776, {}, 10});
  });
  // A day not in stored form on one transaction, another in the trash.
  exec("UPDATE ledgerTransaction SET date = '2025-02-30' WHERE id = '" + second.id.uuidString() +
       "'");
  const LedgerTransaction trashed = purchase({2025, 1, 9}, a, food);
  write([&](Connection& db) {
    seedTransaction(db, trashed);
    seedReceiptLine(db, trashed.id, food.id, {{}, "TRASHED", 1000, {}, 7});
    db.prepare("UPDATE ledgerTransaction SET deletedAt = '2025-05-01T00:00:00Z' WHERE id = ?1")
        .bindAll(trashed.id.uuidString())
        .run();
  });

  // Every line the read found linked, to products by turns; `rowsOf`
  // gives the row each link carries.
  const std::vector<Uuid> to = {milk, juice, twin};
  auto linkAll = [&](const UnlinkedLineTexts& read,
                     const std::function<std::int64_t(std::size_t)>& rowsOf) {
    std::vector<LineLink> links;
    for (std::size_t k = 0; k < read.ids.size(); ++k)
      links.push_back({read.ids[k], rowsOf(k), to[k % to.size()], k});
    return linking.applyLineLinks({}, std::move(links), &*read.kept);
  };
  auto unlinkAll = [&] {
    write([&](Connection& db) {
      db.exec(
          "UPDATE receiptLineItem SET productId = NULL WHERE rawText IN ('OIL', 'HAM', "
          "'EGGS', 'REFUND', 'DOLLARS', 'HUGE', 'DEBT', 'BULK', 'BAG')");
    });
  };

  {
    const UnlinkedLineTexts read = unlinkedLineTexts(database);
    ASSERT_TRUE(read.kept);
    EXPECT_EQ(read.ids.size(), 10U);
    EXPECT_EQ(linkAll(read, [&](std::size_t k) { return read.rows[k]; }), 10);
    expectKeptAsRebuilt();
  }
  {
    SCOPED_TRACE("changed after the read");
    unlinkAll();
    const UnlinkedLineTexts read = unlinkedLineTexts(database);
    exec(
        "UPDATE receiptLineItem SET lineTotalMinor = 1, quantityUnit = 'litre' WHERE rawText = "
        "'EGGS'");
    exec("UPDATE ledgerTransaction SET date = '2025-02-03' WHERE id = '" + second.id.uuidString() +
         "'");
    EXPECT_EQ(linkAll(read, [&](std::size_t k) { return read.rows[k]; }), 10);
    expectKeptAsRebuilt();
  }
  {
    SCOPED_TRACE("rows that no longer hold their lines");
    unlinkAll();
    const UnlinkedLineTexts read = unlinkedLineTexts(database);
    EXPECT_EQ(linkAll(read, [&](std::size_t k) { return read.rows[k < 2 ? 1 - k : k]; }), 10);
    expectKeptAsRebuilt();
  }
}

TEST_F(KeptProductLines, LinesOfManyTransactionsLinkedAtOnce) {
  // Enough transactions that the link reads every live one's day at once,
  // after the first few hundred one by one; on both sides of that some in
  // the trash or with a day not in stored form.
  std::unordered_map<Uuid, Uuid> links;
  write([&](Connection& db) {
    for (int i = 0; i < 700; ++i) {
      const LedgerTransaction t = purchase({2020 + i % 5, 1 + i % 12, 1 + i % 28}, a, food);
      seedTransaction(db, t);
      const Uuid line =
          seedReceiptLine(db, t.id, food.id, {{}, "RICE", 1000 + i % 3 * 250, {}, 100 + i});
      links[line] = i % 2 ? milk : juice;
      if (i == 100 || i == 690)
        db.prepare("UPDATE ledgerTransaction SET deletedAt = '2025-05-01T00:00:00Z' WHERE id = ?1")
            .bindAll(t.id.uuidString())
            .run();
      if (i == 650)
        db.prepare("UPDATE ledgerTransaction SET date = '2021-02-30' WHERE id = ?1")
            .bindAll(t.id.uuidString())
            .run();
    }
  });
  EXPECT_EQ(linking.applyLinks({}, links), 700);
  expectKeptAsRebuilt();
  write([&](Connection& db) {
    db.exec("UPDATE ledgerTransaction SET date = '2021-02-03' WHERE date = '2021-02-30'");
  });
  expectKeptAsRebuilt();

  // The same lines linked again at the rows their read found, all in one
  // statement: the kept copies by day take their products as the trigger
  // on links would, and the trigger is back after.
  exec("UPDATE receiptLineItem SET productId = NULL WHERE rawText = 'RICE'");
  const UnlinkedLineTexts read = unlinkedLineTexts(database);
  ASSERT_TRUE(read.kept);
  ASSERT_GT(read.ids.size(), 600U);
  std::vector<LineLink> atRows;
  for (std::size_t k = 0; k < read.ids.size(); ++k)
    atRows.push_back({read.ids[k], read.rows[k], k % 3 ? milk : twin, k});
  EXPECT_EQ(linking.applyLineLinks({}, std::move(atRows), &*read.kept),
            static_cast<std::int64_t>(read.ids.size()));
  database.writer().write([&](Connection& db) {
    for (const char* table : {"productLineDay", "productLinePrice"}) {
      const std::optional<KeptTotalsDifference> difference = checkKeptTable(db, table);
      EXPECT_EQ(difference, std::nullopt) << describe(*difference);
    }
    EXPECT_EQ(db.queryInt64("SELECT COUNT(*) FROM sqlite_schema WHERE name = "
                            "'productLineDay_lineLinked'"),
              1);
  });
  expectKeptAsRebuilt();
}

TEST_F(KeptProductLines, RowsNotInStoredFormLeaveTheReadsToTheLines) {
  const std::string line = "UPDATE receiptLineItem SET ";
  auto of = [](const char* text) { return std::string(" WHERE rawText = '") + text + "'"; };
  const std::string day = "UPDATE ledgerTransaction SET date = ";
  const std::string ofFirst = " WHERE id = '" + first.id.uuidString() + "'";
  struct Damage {
    std::string damage;
    std::string repair;
    // Whether the quantities refuse it too: they leave out lines without a
    // product, as their read of the lines does.
    bool quantities = true;
  };
  const std::vector<Damage> damages = {
      {day + "'2025-02-30'" + ofFirst, day + "'2025-03-01'" + ofFirst},
      {day + "'2025-3-01'" + ofFirst, day + "'2025-03-01'" + ofFirst},
      // Within the short period that the kept lines by day serve.
      {day + "'2025-03-1x'" + ofFirst, day + "'2025-03-01'" + ofFirst},
      {line + "quantityMilli = 'many'" + of("MILK"), line + "quantityMilli = 2000" + of("MILK")},
      {line + "lineTotalMinor = 2.5" + of("BAG"), line + "lineTotalMinor = 10" + of("BAG")},
      {line + "currency = 'USD'" + of("JUICE"), line + "currency = 'EUR'" + of("JUICE")},
      {line + "currency = 'GBP'" + of("BAG"), line + "currency = 'EUR'" + of("BAG"), false},
      {line + "lineTotalMinor = 1099511627776" + of("MILK"),
       line + "lineTotalMinor = 300" + of("MILK")},
      {line + "quantityUnit = x'6c69747265'" + of("JUICE"),
       line + "quantityUnit = 'unit'" + of("JUICE")},
      {line + "sortOrder = 1.5" + of("MILK"), line + "sortOrder = 2" + of("MILK")},
      {"UPDATE productLineTotal SET amount = 1.5 WHERE kind = 0 AND key = '" + milk.uuidString() +
           "'",
       ""},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.damage);
    exec(d.damage);
    expectLineDaysAgree();
    EXPECT_EQ(database.writer().read([&](Connection& db) {
      return detail::keptQuantities(db, {}, kToday, kEUR).has_value();
    }),
              !d.quantities);
    EXPECT_FALSE(queries.keptProductSpans(spansQuery(GroupStatistic::median)));
    EXPECT_EQ(linking.unlinkedProductLineCount(),
              database.writer().read([](Connection& db) { return unlinkedLines(db); }));
    if (d.repair.empty()) continue;
    exec(d.repair);
    expectKeptAgree(d.repair);
  }
}

TEST_F(KeptProductLines, LinesNotInStoredFormMoveInBulkAsOneByOne) {
  // A line without a product not in stored form, linked, merged and
  // cleared again in bulk, beside lines in stored form.
  exec("UPDATE receiptLineItem SET sortOrder = 1.5 WHERE rawText = 'BAG'");
  expectKeptAsRebuilt();
  EXPECT_EQ(linking.applyLinks({}, {{unnamedLine, twin}}), 1);
  expectKeptAsRebuilt();
  products.deleteProduct(twin, milk);
  expectKeptAsRebuilt();
  products.deleteProduct(milk, std::nullopt);
  expectKeptAsRebuilt();
  exec("UPDATE receiptLineItem SET sortOrder = 0 WHERE rawText = 'BAG'");
  expectKeptAgree("repaired");

  // Lines in stored form of a transaction whose day is not, and of one in
  // the trash, linked beside each other.
  Uuid odd, trashed;
  write([&](Connection& db) {
    odd = seedReceiptLine(db, first.id, food.id, {{}, "ODD", 1000, {}, 5});
    trashed = seedReceiptLine(db, second.id, food.id, {{}, "TRASHED", 1000, {}, 6});
  });
  const std::string ofFirst = " WHERE id = '" + first.id.uuidString() + "'";
  exec("UPDATE ledgerTransaction SET date = '2025-02-30'" + ofFirst);
  exec("UPDATE ledgerTransaction SET deletedAt = '2025-05-01T00:00:00Z' WHERE id = '" +
       second.id.uuidString() + "'");
  EXPECT_EQ(linking.applyLinks({}, {{odd, juice}, {trashed, juice}}), 2);
  expectKeptAsRebuilt();
  exec("UPDATE ledgerTransaction SET date = '2025-03-01'" + ofFirst);
  expectKeptAgree("day repaired");
}

// A file written before the narrow copies gets them from its lines, its
// lines and products numbered apart from the movements' numbers, and a line
// whose day is not in stored form leaves the reads to the wide copies until
// the day is mended.
TEST(KeptProductLinesMigration, AFileWrittenBeforeTheNarrowCopiesGetsThemFromItsLines) {
  DatabaseConfiguration configuration;
  configuration.prepare = AppDatabase::prepareConnection;
  std::shared_ptr<DatabasePool> pool = DatabasePool::inMemory(configuration);
  pool->barrierWrite([&](Connection& db) {
    const Migrator& migrator = AppDatabase::migrator();
    std::size_t before = 0;
    while (migrator.migrations()[before].identifier != "v073_productLinePrices") ++before;
    migrator.apply(db, before);

    const Account a = makeAccount("Current", "EUR");
    const Category food = makeCategory("Food");
    testing::seedAccount(db, a);
    testing::seedCategory(db, food);
    const LedgerTransaction early = purchase({2025, 3, 1}, a, food);
    const LedgerTransaction late = purchase({2025, 4, 2}, a, food);
    for (const LedgerTransaction* t : {&early, &late}) seedTransaction(db, *t);
    const Uuid milk = Uuid::random(), juice = Uuid::random();
    seedProduct(db, milk, "Milk");
    seedProduct(db, juice, "Juice");
    seedReceiptLine(db, early.id, food.id, {milk, "MILK", 2000, {}, 300});
    seedReceiptLine(db, early.id, food.id, {juice, "JUICE", 1000, "litre", 100});
    seedReceiptLine(db, late.id, food.id, {milk, "MILK", 1000, {}, 160});
    seedReceiptLine(db, late.id, food.id, {{}, "BAG", 1000, {}, 10});
    const std::string ofLate = " WHERE id = '" + late.id.uuidString() + "'";
    db.exec("UPDATE ledgerTransaction SET date = '2025-04-31'" + ofLate);
    const std::optional<std::int64_t> movementNumbers =
        db.queryInt64("SELECT COUNT(*) FROM keptIdNumber");
    migrator.apply(db, migrator.migrations().size());

    EXPECT_EQ(db.queryInt64("SELECT COUNT(*) FROM keptIdNumber"), movementNumbers);
    EXPECT_EQ(db.queryInt64("SELECT COUNT(*) FROM productLinePrice"), 4);
    // Three lines and two products in stored form, the odd line by its key.
    EXPECT_EQ(db.queryInt64("SELECT COUNT(*) FROM keptLineNumber"), 6);
    EXPECT_EQ(checkKeptTable(db, "productLinePrice"), std::nullopt);
    EXPECT_FALSE(detail::keptLineNumbersOfDates(db, {"2025-03-01", "2025-04-30"}));
    db.exec("UPDATE ledgerTransaction SET date = '2025-04-02'" + ofLate);
    EXPECT_EQ(checkKeptTable(db, "productLinePrice"), std::nullopt);
    std::optional<Statement> narrow =
        detail::keptLineNumbersOfDates(db, {"2025-03-01", std::nullopt});
    ASSERT_TRUE(narrow);
    std::vector<std::tuple<std::int64_t, std::string, std::int64_t>> lines;
    detail::KeptLineTexts texts(db);
    while (narrow->step()) {
      const std::optional<std::string> product =
          narrow->isNull(detail::numberProduct) ? std::optional<std::string>("-")
                                                : texts.text(narrow->int64(detail::numberProduct));
      ASSERT_TRUE(product);
      lines.emplace_back(narrow->int64(detail::numberDay), *product,
                         narrow->int64(detail::numberAmount));
    }
    std::sort(lines.begin(), lines.end());
    using Line = std::tuple<std::int64_t, std::string, std::int64_t>;
    std::vector<Line> expected = {{20250301, juice.uuidString(), 100},
                                  {20250301, milk.uuidString(), 300},
                                  {20250402, "-", 10},
                                  {20250402, milk.uuidString(), 160}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(db.queryInt64("SELECT COUNT(*) FROM keptIdNumber"), movementNumbers);
  });
}

}  // namespace
}  // namespace kept_product_lines_test
}  // namespace coffer
