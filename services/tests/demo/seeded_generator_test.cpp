#include "services/demo/seeded_generator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace coffer {
namespace seeded_generator_test {
namespace {

const std::vector<std::uint64_t> kBounds{28, 61, 10, 50001, 1};

std::vector<std::uint64_t> draws(std::uint64_t seed) {
  SeededGenerator generator(seed);
  std::vector<std::uint64_t> values;
  for (std::uint64_t bound : kBounds) values.push_back(nextSeededRandom(generator, bound));
  return values;
}

TEST(SeededGenerator, KnownVectors) {
  EXPECT_EQ(draws(20260827), (std::vector<std::uint64_t>{14, 55, 4, 35999, 0}));
  EXPECT_EQ(draws(0), (std::vector<std::uint64_t>{11, 31, 6, 19143, 0}));
  EXPECT_EQ(SeededGenerator(0).state, 1u);
}

TEST(SeededGenerator, StepIsTheWholeWrappedState) {
  SeededGenerator generator(0);
  EXPECT_EQ(generator.next(), 6364136223846793005ULL + 1442695040888963407ULL);
}

TEST(SeededGenerator, DrawBelowOneTakesExactlyOneStep) {
  SeededGenerator drawn(7);
  SeededGenerator stepped = drawn;
  EXPECT_EQ(nextSeededRandom(drawn, std::uint64_t{1}), 0u);
  stepped.next();
  EXPECT_EQ(drawn, stepped);
}

// A state whose next step has a low half below the threshold is thrown away:
// find such a state for bound 28 (threshold 16) and check the draw is the
// one of the following step.
TEST(SeededGenerator, RejectsLowHalvesBelowTheThreshold) {
  const std::uint64_t bound = 28;
  EXPECT_EQ((0 - bound) % bound, 16u);
  EXPECT_EQ((0 - std::uint64_t{61}) % 61, 16u);
  EXPECT_EQ((0 - std::uint64_t{10}) % 10, 6u);
  EXPECT_EQ((0 - std::uint64_t{50001}) % 50001, 27484u);

  // s * 28 has a low half below 16 when s is a multiple of 2^62 / 7
  // rounded: take s = 0 as the rejected step by stepping backwards from it.
  // The step is invertible: previous = (s - c) * inverse(a).
  std::uint64_t inverse = 6364136223846793005ULL;
  for (int i = 0; i < 6; ++i) inverse *= 2 - 6364136223846793005ULL * inverse;
  SeededGenerator generator(0);
  generator.state = (0 - 1442695040888963407ULL) * inverse;  // the next step gives state 0
  SeededGenerator expected = generator;
  expected.next();
  const std::uint64_t following = expected.next();
  const auto wanted =
      static_cast<std::uint64_t>((static_cast<unsigned __int128>(following) * bound) >> 64);
  EXPECT_EQ(nextSeededRandom(generator, bound), wanted);
  EXPECT_EQ(generator, expected);
}

TEST(SeededGenerator, SameSeedSameStreamAndOneExtraDrawShifts) {
  SeededGenerator a(99);
  SeededGenerator b(99);
  SeededGenerator c(99);
  nextSeededRandom(c, std::uint64_t{5});
  std::vector<std::uint64_t> fromA, fromB, fromC;
  for (int i = 0; i < 20; ++i) {
    fromA.push_back(nextSeededRandom(a, std::uint64_t{1000}));
    fromB.push_back(nextSeededRandom(b, std::uint64_t{1000}));
    fromC.push_back(nextSeededRandom(c, std::uint64_t{1000}));
  }
  EXPECT_EQ(fromA, fromB);
  EXPECT_NE(fromA, fromC);
}

TEST(NameTables, ExactNamesAndLastEntryWins) {
  NameTable<Category> table;
  Category first{.id = Uuid::random(), .name = "Groceries"};
  Category second{.id = Uuid::random(), .name = "Groceries"};
  table[first.name] = first;
  table[second.name] = second;
  EXPECT_EQ(categoryID(table, "Groceries"), second.id);
  EXPECT_EQ(categoryID(table, "groceries"), std::nullopt);
  EXPECT_EQ(category(table, "Groceries "), std::nullopt);

  Category consulting{.id = Uuid::random(), .name = "Consulting"};
  Category freelance{.id = Uuid::random(), .name = "Freelance"};
  std::vector<Category> ordered{consulting, freelance};
  EXPECT_EQ(categoryID({"Freelance", "Consulting"}, ordered), consulting.id);
  EXPECT_EQ(categoryID({"freelance"}, ordered), std::nullopt);
}

}  // namespace
}  // namespace seeded_generator_test
}  // namespace coffer
