#include "core/receipts/receipt_category_split.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace coffer {
namespace receipt_category_split_test {
namespace {

using ReceiptCategorySplit::Part;

const Uuid food = *Uuid::parse("00000000-0000-0000-0000-00000000000F");
const Uuid drink = *Uuid::parse("00000000-0000-0000-0000-00000000000D");
const Uuid home = *Uuid::parse("00000000-0000-0000-0000-00000000000A");

Money eur(std::int64_t cents) { return Money(cents, CurrencyCode::eur()); }
Money usd(std::int64_t cents) { return Money(cents, CurrencyCode::usd()); }

TEST(ReceiptCategorySplit, SumsPerCategoryAndPutsTheRemainderOnTheMainOne) {
  const std::vector<Part> parts = {{food, eur(1000)}, {drink, eur(250)}, {food, eur(300)}};
  const struct {
    const char* name;
    std::vector<Part> parts;
    Money total;
    std::optional<Uuid> main;
    std::vector<Part> expected;
  } cases[] = {
      {"first seen is main",
       parts,
       eur(1600),
       std::nullopt,
       {{food, eur(1350)}, {drink, eur(250)}}},
      {"given main first", parts, eur(1600), drink, {{drink, eur(300)}, {food, eur(1300)}}},
      {"exact sum, unused main left out",
       parts,
       eur(1550),
       home,
       {{food, eur(1300)}, {drink, eur(250)}}},
      {"main without parts takes the remainder",
       parts,
       eur(1600),
       home,
       {{home, eur(50)}, {food, eur(1300)}, {drink, eur(250)}}},
      {"cancelled category left out",
       {{food, eur(500)}, {drink, eur(200)}, {drink, eur(-200)}},
       eur(500),
       std::nullopt,
       {{food, eur(500)}}},
      {"cancelled main keeps the remainder",
       {{drink, eur(200)}, {food, eur(500)}, {drink, eur(-200)}},
       eur(530),
       std::nullopt,
       {{drink, eur(30)}, {food, eur(500)}}},
      {"amounts take the total's currency",
       {{food, usd(100)}},
       eur(100),
       std::nullopt,
       {{food, eur(100)}}},
      {"no parts, no main", {}, eur(100), std::nullopt, {}},
      {"no parts, a main", {}, eur(100), food, {{food, eur(100)}}},
      {"everything zero", {{food, eur(0)}}, eur(0), std::nullopt, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReceiptCategorySplit::split(c.parts, c.total, c.main), c.expected) << c.name;
}

TEST(ReceiptCategorySplit, SumsBeyondTheRangeStopAtItsEnds) {
  constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
  const auto result =
      ReceiptCategorySplit::split({{food, eur(max)}, {food, eur(max)}}, eur(0), drink);
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result[1], (Part{food, eur(max)}));
}

class ApplyTest : public ::testing::Test {
 protected:
  Uuid account = Uuid::random();
  Uuid accountLeg = Uuid::random();
  Uuid foodEntry = Uuid::random();

  LedgerTransaction expense(std::vector<Entry> categoryEntries) const {
    LedgerTransaction t;
    t.id = Uuid::random();
    t.date = CalendarDate{2024, 3, 5};
    t.memo = "groceries";
    t.vatRate = 2100;
    t.entries.push_back({accountLeg, account, std::nullopt, eur(-2000)});
    for (Entry& e : categoryEntries) t.entries.push_back(std::move(e));
    return t;
  }

  static ReceiptLineItem line(const Uuid& category, Money total) {
    return ReceiptLineItem{.id = Uuid::random(),
                           .categoryID = category,
                           .rawText = "ITEM",
                           .quantityMilli = 1000,
                           .lineTotal = std::move(total)};
  }
};

TEST_F(ApplyTest, ReplacesTheCategoryEntriesByTheLinesSplit) {
  const LedgerTransaction before = expense({{foodEntry, account, food, eur(2000)}});
  const auto after =
      ReceiptCategorySplit::apply(before, {line(food, eur(1200)), line(drink, eur(800))});
  ASSERT_TRUE(after);
  ASSERT_EQ(after->entries.size(), 3u);
  EXPECT_EQ(after->entries[0], before.entries[0]);
  EXPECT_EQ(after->entries[1], (Entry{foodEntry, account, food, eur(1200)}));
  EXPECT_EQ(after->entries[2].categoryID, drink);
  EXPECT_EQ(after->entries[2].amount, eur(800));
  EXPECT_EQ(after->entries[2].accountID, account);
  EXPECT_NE(after->entries[2].id, foodEntry);
  EXPECT_NE(after->entries[2].id, accountLeg);
  LedgerTransaction rest = *after;
  rest.entries = before.entries;
  EXPECT_EQ(rest, before);
  EXPECT_TRUE(after->isValid());
}

TEST_F(ApplyTest, RemainderGoesToTheFirstCategoryEntrysCategory) {
  const Uuid drinkEntry = Uuid::random();
  const LedgerTransaction before =
      expense({{drinkEntry, account, drink, eur(500)}, {foodEntry, account, food, eur(1500)}});
  const auto after = ReceiptCategorySplit::apply(before, {line(food, eur(1900))});
  ASSERT_TRUE(after);
  ASSERT_EQ(after->entries.size(), 3u);
  EXPECT_EQ(after->entries[1], (Entry{drinkEntry, account, drink, eur(100)}));
  EXPECT_EQ(after->entries[2], (Entry{foodEntry, account, food, eur(1900)}));
}

TEST_F(ApplyTest, GivesNothingWhenItCannotSplit) {
  const Uuid other = Uuid::random();
  const struct {
    const char* name;
    LedgerTransaction transaction;
    std::vector<ReceiptLineItem> lines;
  } cases[] = {
      {"no lines", expense({{foodEntry, account, food, eur(2000)}}), {}},
      {"no category entry", expense({}), {line(food, eur(100))}},
      {"two accounts",
       expense({{foodEntry, account, food, eur(1000)}, {Uuid::random(), other, food, eur(1000)}}),
       {line(food, eur(2000))}},
      {"two currencies",
       expense({{foodEntry, account, food, eur(1000)}, {Uuid::random(), account, food, usd(1000)}}),
       {line(food, eur(2000))}},
      {"line in another currency",
       expense({{foodEntry, account, food, eur(2000)}}),
       {line(food, eur(1000)), line(drink, usd(1000))}},
      {"empty split", expense({{foodEntry, account, food, eur(0)}}), {line(food, eur(0))}},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(ReceiptCategorySplit::apply(c.transaction, c.lines)) << c.name;
}

}  // namespace
}  // namespace receipt_category_split_test
}  // namespace coffer
