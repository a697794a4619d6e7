/*
 * Tests SpaceList, an ordered list of ledger spaces with one current space, and the folder path
 * derived from a space's identifier. The list is kept non-empty and its current space is kept
 * among its members, whether it comes from the constructor, from edits or from JSON. Edits by name
 * (add, rename) trim and check for clashes and throw a Refusal, while upsert and include merge in
 * outside knowledge without refusing.
 */
#include "core/ledger/ledger_space.h"

#include <gtest/gtest.h>

#include "core/support/json_support.h"
#include "core/tests/support/failure_test_support.h"

namespace coffer {
namespace ledger_space_test {
namespace {

const Uuid kFirst = LedgerSpace::defaultID();
const Uuid kA = *Uuid::parse("0000000A-0000-4000-8000-000000000000");
const Uuid kB = *Uuid::parse("0000000B-0000-4000-8000-000000000000");

TEST(SpaceList, ConstructionKeepsItsInvariants) {
  SpaceList empty({}, kA);
  // An empty list is filled with the default space, and the requested current kA gives way to it
  // because it is not a member.
  EXPECT_EQ(empty.spaces(), (std::vector<LedgerSpace>{{kFirst, std::nullopt}}));
  EXPECT_EQ(empty.current(), kFirst);
  SpaceList stray({{kA, "Home"}, {kB, std::nullopt}}, kFirst);
  // kFirst is not in this list, so the first entry becomes current.
  EXPECT_EQ(stray.current(), kA);
  EXPECT_EQ(stray.currentSpace().name, "Home");
  EXPECT_EQ(SpaceList::initial(), empty);
}

TEST(SpaceList, AddRefusesBlankAndTakenNames) {
  SpaceList list({{kFirst, std::nullopt}, {kA, "Café"}}, kFirst);
  using R = SpaceList::Refusal;
  EXPECT_EQ(testing::thrownFailure<SpaceList::Refusal>([&] { list.add(" \t\n"); }),
            R(R::EmptyName{}));
  // Names clash regardless of case, accents and surrounding blanks.
  for (const char* taken : {"cafe", "CAFÉ", "  Café  "}) {
    EXPECT_EQ(testing::thrownFailure<SpaceList::Refusal>([&] { list.add(taken); }),
              R(R::NameTaken{}))
        << taken;
  }
  LedgerSpace added = list.add("  Trip ");
  EXPECT_EQ(added.name, "Trip");
  EXPECT_EQ(list.spaces().back(), added);
  // Adding a space does not switch to it.
  EXPECT_EQ(list.current(), kFirst);
  EXPECT_EQ(list.spaces().size(), 3u);
}

TEST(SpaceList, Rename) {
  SpaceList list({{kFirst, "Home"}, {kA, "Work"}}, kFirst);
  using R = SpaceList::Refusal;
  // A space does not clash with its own name, so changing only the case is allowed.
  list.rename(kA, "WORK");
  EXPECT_EQ(list.spaces()[1].name, "WORK");
  EXPECT_EQ(testing::thrownFailure<SpaceList::Refusal>([&] { list.rename(kA, "home"); }),
            R(R::NameTaken{}));
  // The identifier is checked before the name: kB is unknown and the name is blank, and Unknown
  // wins.
  EXPECT_EQ(testing::thrownFailure<SpaceList::Refusal>([&] { list.rename(kB, ""); }),
            R(R::Unknown{}));
  EXPECT_EQ(testing::thrownFailure<SpaceList::Refusal>([&] { list.rename(kA, "  "); }),
            R(R::EmptyName{}));
  EXPECT_EQ(list.spaces()[1].name, "WORK");
}

TEST(SpaceList, RemoveChoosesTheNextCurrent) {
  using R = SpaceList::Refusal;
  SpaceList one({{kA, "Only"}}, kA);
  // kB is not in the list either, but LastSpace is reported first.
  EXPECT_EQ(testing::thrownFailure<SpaceList::Refusal>([&] { one.remove(kB); }), R(R::LastSpace{}));

  SpaceList list({{kA, "A"}, {kFirst, std::nullopt}, {kB, "B"}}, kB);
  EXPECT_EQ(testing::thrownFailure<SpaceList::Refusal>([&] { list.remove(Uuid::random()); }),
            R(R::Unknown{}));
  list.remove(kB);
  // The current space was removed, so another takes over: here kFirst, not kA at the front.
  EXPECT_EQ(list.current(), kFirst);

  list.select(kA);
  list.remove(kFirst);
  EXPECT_EQ(list.current(), kA);
  EXPECT_EQ(list.spaces(), (std::vector<LedgerSpace>{{kA, "A"}}));

  // Both entries share one identifier, so removing it would empty the list. The refusal therefore
  // cannot rest on the entry count alone.
  SpaceList same({{kA, "x"}, {kA, "y"}}, kA);
  EXPECT_EQ(testing::thrownFailure<SpaceList::Refusal>([&] { same.remove(kA); }),
            R(R::LastSpace{}));

  SpaceList keep({{kFirst, std::nullopt}, {kA, "A"}, {kB, "B"}}, kA);
  keep.remove(kB);
  EXPECT_EQ(keep.current(), kA);
}

TEST(SpaceList, SelectUpsertInclude) {
  SpaceList list({{kFirst, "Home"}}, kFirst);
  // Selecting an unknown identifier is ignored without an error.
  list.select(kA);
  EXPECT_EQ(list.current(), kFirst);
  // Unlike add, upsert stores the name untrimmed.
  list.upsert(kA, "  Raw ");
  EXPECT_EQ(list.spaces().back(), (LedgerSpace{kA, "  Raw "}));
  // An empty or absent name does not erase a known one.
  list.upsert(kA, "");
  list.upsert(kA, std::nullopt);
  EXPECT_EQ(list.spaces().back().name, "  Raw ");
  list.upsert(kFirst, "home");  // no clash test for names learnt elsewhere
  EXPECT_EQ(list.spaces().front().name, "home");
  // kA is already present and kB is given twice, so the list grows by one, from two to three.
  list.include({kA, kB, kB});
  EXPECT_EQ(list.spaces().size(), 3u);
  EXPECT_EQ(list.spaces().back(), (LedgerSpace{kB, std::nullopt}));
}

TEST(SpaceList, JsonFormIsReadForgivingly) {
  SpaceList list({{kFirst, std::nullopt}, {kA, "Work"}}, kA);
  EXPECT_EQ(list.toJson(), json::parse(R"({"current":"0000000A-0000-4000-8000-000000000000",
      "spaces":[{"id":"00000000-0000-4000-8000-000000000001"},
                {"id":"0000000A-0000-4000-8000-000000000000","name":"Work"}]})"));
  EXPECT_EQ(SpaceList::fromJson(list.toJson()), list);

  struct Row {
    const char* text;
    SpaceList expected;
  };
  // Bad entries are dropped one by one: a malformed id, the bare 7 and the name 3 vanish, while a
  // null name just means no name. If nothing is left, the result is the initial list, and an
  // unusable current falls back to the first space.
  Row rows[] = {
      {"{}", SpaceList::initial()},
      {R"({"spaces":{"id":"0000000A-0000-4000-8000-000000000000"}})", SpaceList::initial()},
      {R"({"spaces":[{"name":"No id"}]})", SpaceList::initial()},
      {R"({"spaces":[{"id":"../../etc"},{"id":"0000000a-0000-4000-8000-000000000000","name":null},
                     7,{"id":"0000000B-0000-4000-8000-000000000000","name":3}],
           "current":"not-an-id"})",
       SpaceList({{kA, std::nullopt}}, kA)},
      {R"({"spaces":[{"id":"0000000A-0000-4000-8000-000000000000","name":"A"},
                     {"id":"0000000B-0000-4000-8000-000000000000"}],
           "current":"0000000C-0000-4000-8000-000000000000"})",
       SpaceList({{kA, "A"}, {kB, std::nullopt}}, kA)},
  };
  for (const auto& row : rows)
    EXPECT_EQ(SpaceList::fromJson(json::parse(row.text)), row.expected) << row.text;
  // Leniency ends at the root, which must be an object.
  EXPECT_THROW((void)SpaceList::fromJson(json::parse("[]")), DecodingError);
}

TEST(LedgerSpace, RelativeFolders) {
  // The default space has no subfolder of its own; others get one named by the upper-case
  // identifier, whatever case was parsed.
  EXPECT_EQ(LedgerSpace::relativeFolder(kFirst), "");
  EXPECT_EQ(LedgerSpace::relativeFolder(*Uuid::parse("0000000a-0000-4000-8000-00000000abcd")),
            "Spaces/0000000A-0000-4000-8000-00000000ABCD");
}

}  // namespace
}  // namespace ledger_space_test
}  // namespace coffer
