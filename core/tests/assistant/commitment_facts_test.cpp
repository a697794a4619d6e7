/*
 * Checks the value types behind commitment and subscription answers: how an item identifies
 * itself, how amounts lose their sign, how many rows get listed, and how enum values turn into
 * text and back. The structs are filled by position, so reordering their fields changes what these
 * tests build or stops them compiling.
 */
#include "core/assistant/commitment_facts.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace coffer {
namespace commitment_facts_test {
namespace {

const CurrencyCode kEur("EUR");

// The identity is an id or name joined to the date. The schedule id comes first, then the payee
// id, then the name.
TEST(CommitmentFacts, ItemIdentity) {
  const Uuid schedule = Uuid::random();
  const Uuid payee = Uuid::random();
  AssistantCommitmentItem may{schedule,
                              payee,
                              "Rent",
                              {2024, 5, 1},
                              Money(90000, kEur),
                              false,
                              AssistantCommitmentItem::Source::scheduled,
                              0};
  // Both items share one schedule, so only the date keeps the May and June occurrences apart.
  AssistantCommitmentItem june = may;
  june.date = {2024, 6, 1};
  EXPECT_EQ(may.identity(), schedule.uuidString() + "|2024-05-01");
  EXPECT_EQ(june.identity(), schedule.uuidString() + "|2024-06-01");

  AssistantCommitmentItem detected{std::nullopt,
                                   payee,
                                   "Gym",
                                   {2024, 5, 3},
                                   std::nullopt,
                                   false,
                                   AssistantCommitmentItem::Source::detected,
                                   1};
  EXPECT_EQ(detected.identity(), payee.uuidString() + "|2024-05-03");
  // With both ids gone the name is all that is left to identify the item.
  detected.payeeID.reset();
  EXPECT_EQ(detected.identity(), "Gym|2024-05-03");
}

TEST(CommitmentFacts, AmountsAreMagnitudes) {
  EXPECT_EQ(AssistantCommitmentItem::magnitude(Money(-4999, kEur)), Money(4999, kEur));
  EXPECT_EQ(AssistantCommitmentItem::magnitude(Money(4999, kEur)), Money(4999, kEur));
  // INT64_MIN has no positive counterpart in 64 bits, so magnitude has to throw here instead of
  // overflowing on negation.
  EXPECT_THROW(AssistantCommitmentItem::magnitude(Money(INT64_MIN, kEur)), MoneyError);
}

TEST(CommitmentFacts, ListedCountIsTopButAtLeastTen) {
  EXPECT_EQ(assistantListedCount(3), 10);
  EXPECT_EQ(assistantListedCount(0), 10);
  EXPECT_EQ(assistantListedCount(25), 25);
}

TEST(CommitmentFacts, KindTexts) {
  for (auto kind : assistantCommitmentsKindAllCases)
    EXPECT_EQ(assistantCommitmentsKindFromText(toText(kind)), kind);
  for (auto kind : assistantSubscriptionsKindAllCases)
    EXPECT_EQ(assistantSubscriptionsKindFromText(toText(kind)), kind);
  for (auto source : assistantCommitmentSourceAllCases)
    EXPECT_EQ(assistantCommitmentSourceFromText(toText(source)), source);
  // The round trips above would still pass if a text were renamed in both directions, so these
  // literals pin the actual spelling.
  EXPECT_EQ(assistantCommitmentsKindFromText("committedYearly"),
            AssistantCommitments::Kind::committedYearly);
  EXPECT_EQ(toText(AssistantCommitmentItem::Source::detected), "detected");
  // Matching is exact: an empty text, a different capital, a trailing space or a word that is no
  // kind gives an absent result.
  for (const char* other : {"", "Upcoming", "yearly ", "scheduled"})
    EXPECT_FALSE(assistantCommitmentsKindFromText(other)) << other;
  EXPECT_FALSE(assistantCommitmentSourceFromText("Detected"));
}

TEST(CommitmentFacts, EqualityAndHash) {
  const AssistantSubscription row{Uuid::random(),
                                  "Stream",
                                  Recurrence::Frequency::monthly,
                                  1,
                                  Money(999, kEur),
                                  {2024, 6, 3},
                                  {2024, 5, 3},
                                  false,
                                  12,
                                  std::nullopt,
                                  std::nullopt,
                                  Money(11988, kEur)};
  // The yearly total is twelve monthly charges: 12 * 999 = 11988.
  const AssistantSubscriptions a{AssistantSubscriptions::Kind::list, {row}, Money(11988, kEur)};
  AssistantSubscriptions b = a;
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<AssistantSubscriptions>{}(a), std::hash<AssistantSubscriptions>{}(b));
  // The change sits inside a row, so equality and hash must both descend into the rows to notice
  // it. Hashes of unequal values may collide in general; this pair shows that frequency takes
  // part.
  b.rows[0].frequency = Recurrence::Frequency::yearly;
  EXPECT_NE(a, b);
  EXPECT_NE(std::hash<AssistantSubscriptions>{}(a), std::hash<AssistantSubscriptions>{}(b));
}

}  // namespace
}  // namespace commitment_facts_test
}  // namespace coffer
