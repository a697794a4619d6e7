/*
 * Checks the facts about movements for three properties: what identifies a row, when a number of
 * usual months applies, and whether equality and hash see every difference tried here. Identity is
 * looser than equality, so two rows can share an identity while their amounts differ.
 */
#include "core/assistant/movement_facts.h"

#include <gtest/gtest.h>

#include <functional>

namespace coffer {
namespace movement_facts_test {
namespace {

const CurrencyCode kEur("EUR");

Money eur(std::int64_t minor) { return Money(minor, kEur); }

TEST(MovementFacts, Identities) {
  const AssistantMonthAmount a{{2024, 5}, eur(100)};
  // Only the month makes up the identity, padded to two digits, so amounts of 100 and -7 still
  // match on it.
  const AssistantMonthAmount b{{2024, 5}, eur(-7)};
  EXPECT_EQ(a.identity(), "2024-05");
  EXPECT_EQ(a.identity(), b.identity());
  EXPECT_NE(a, b);

  // Both deltas share this key; their amounts and counts differ without changing the identity.
  GroupKey key;
  key.id = "3F2504E0-4F89-11D3-9A0C-0305E82C3301";
  const AssistantDelta up{key, eur(500), eur(200), eur(300), 4};
  const AssistantDelta down{key, eur(100), eur(200), eur(-100), 1};
  EXPECT_EQ(up.identity(), down.identity());
}

TEST(MovementFacts, UsualMonthsOnlyForAboveUsual) {
  using Kind = AssistantChanges::Kind;
  // The month count has a floor of three for aboveUsual: 2 becomes 3, while 6 is kept. For up and
  // down it is absent whatever number is passed.
  EXPECT_EQ(AssistantChanges::usualMonthsFor(Kind::aboveUsual, 2), 3);
  EXPECT_EQ(AssistantChanges::usualMonthsFor(Kind::aboveUsual, 6), 6);
  EXPECT_FALSE(AssistantChanges::usualMonthsFor(Kind::up, 6));
  EXPECT_FALSE(AssistantChanges::usualMonthsFor(Kind::down, 2));
}

TEST(MovementFacts, EqualityAndHashCoverEveryField) {
  const AssistantMovement movement{Uuid(), {2024, 5, 1}, std::nullopt, std::nullopt, eur(-250)};
  const AssistantWhen when{false, CalendarDate{2024, 5, 1}, 3, movement};
  AssistantWhen other = when;
  EXPECT_EQ(when, other);
  EXPECT_EQ(std::hash<AssistantWhen>{}(when), std::hash<AssistantWhen>{}(other));
  // The name goes from absent to present inside an optional movement, so the comparison and the
  // hash must reach through both levels.
  other.movement->payeeName = "Bakery";
  EXPECT_NE(when, other);
  EXPECT_NE(std::hash<AssistantWhen>{}(when), std::hash<AssistantWhen>{}(other));

  const AssistantShare share{{eur(0), 0}, {eur(0), 0}, std::nullopt, false};
  AssistantShare zero = share;
  zero.basisPoints = 0;
  EXPECT_NE(share, zero);  // absent is not 0

  AssistantChanges changes{AssistantChanges::Kind::up,
                           GroupDimension::payee,
                           std::nullopt,
                           std::nullopt,
                           std::nullopt,
                           {}};
  AssistantChanges down = changes;
  // The copies differ in kind alone, with no rows to tell them apart.
  down.kind = AssistantChanges::Kind::down;
  EXPECT_NE(changes, down);
  EXPECT_NE(std::hash<AssistantChanges>{}(changes), std::hash<AssistantChanges>{}(down));
}

}  // namespace
}  // namespace movement_facts_test
}  // namespace coffer
