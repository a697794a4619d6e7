/*
 * Runs SqlTagRepository against a seeded database and checks tags, their links to transactions and
 * the tag names kept inside rules. Space writes tags, links and rules straight to their tables, so
 * a test can set old time stamps and soft deletion that the repository would not produce, then
 * calls the repository and reads the rows back. Links hold tag ids, but rules hold tag names as
 * text, which is why renaming and deleting must rewrite rules too. RenameFixture adds a shared
 * starting state for those tests.
 */
#include "db/repositories/sql_tag_repository.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "core/rules/rule.h"
#include "core/support/json_support.h"
#include "db/access/coffer_db_error.h"
#include "db/access/engine_failure.h"
#include "db/records/ledger_records.h"
#include "db/records/rule_records.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/record_test_support.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sql_tag_repository_test {
namespace {

using testing::TempFolder;
using testing::thrownFailure;
using Names = std::vector<std::string>;

// Older than any stamp the repository takes from the clock during a test, so an updatedAt equal to
// it proves that a row was not written again.
constexpr const char* kOldStamp = "2024-01-01 00:00:00.000";
// Differs from kOldStamp so that a test can tell a kept deletedAt from a kept createdAt.
constexpr const char* kDeletedStamp = "2024-06-01 00:00:00.000";

struct Space : testing::TestSpace {
  SqlTagRepository repository{database};
  Account account = testing::makeAccount("Checking");
  Category food = testing::makeCategory("Food");

  Space() : TestSpace(37) {
    database.writer().write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
    });
  }

  // Each call commits on its own and returns just the id. A trashed transaction keeps its row, so
  // it can still be linked to tags.
  Uuid transaction(bool trashed = false) {
    auto t = testing::makeCategorised(account.id, food.id, -500, CalendarDate{2025, 4, 1});
    write([&](Connection& db) { testing::seedTransaction(db, t, {.trashed = trashed}); });
    return t.id;
  }

  // Inserts the record directly, so the name is stored as given and the stamps are known. The
  // fixed colour index 7 differs from the ones setTags hands out in these tests.
  Tag tag(const char* name, bool deleted = false) {
    Tag t{.id = Uuid::random(), .name = name, .colorIndex = 7};
    write([&](Connection& db) {
      auto record = TagRecord::fromTag(t, testing::at(kOldStamp));
      if (deleted) record.deletedAt = testing::at(kDeletedStamp);
      record.insert(db);
    });
    return t;
  }

  // Goes past setTags, which works by name, so a test can link a tag that is soft-deleted.
  void link(const Uuid& transactionID, const Tag& t) {
    write([&](Connection& db) {
      db.prepare("INSERT INTO transactionTag (transactionId, tagId) VALUES (?, ?)")
          .bindAll(transactionID.uuidString(), t.id.uuidString())
          .run();
    });
  }

  // A rule adding `tagNames`, stored with an old createdAt.
  Rule rule(Names tagNames, bool deleted = false) {
    Rule r{.id = Uuid::random(), .name = "Rule", .priority = 4};
    r.conditions = {RuleCondition{.field = RuleCondition::Field::memo, .text = "trip"}};
    r.action.categoryID = food.id;
    r.action.tagNames = std::move(tagNames);
    write([&](Connection& db) {
      auto record = RuleRecord::fromRule(r, testing::at(kOldStamp), testing::at(kOldStamp));
      if (deleted) record.deletedAt = testing::at(kDeletedStamp);
      record.insert(db);
    });
    return r;
  }
  // Looks the row up by id and finds soft-deleted rules too. The rule must be stored, since the
  // result is dereferenced unchecked.
  RuleRecord storedRule(const Rule& r) {
    return *read([&](Connection& db) { return RuleRecord::fetchOne(db, r.id.uuidString()); });
  }
  Names tagNamesOf(const Rule& r) { return storedRule(r).toModel().action.tagNames; }

  // Empty when no row has the id, which lets a test tell a removed row from a changed one.
  std::optional<TagRecord> storedTag(const Uuid& id) {
    return read([&](Connection& db) { return TagRecord::fetchOne(db, id.uuidString()); });
  }
  Names namesOn(const Uuid& transactionID) {
    Names out;
    auto tagged = repository.tagsByTransaction({transactionID});
    // tagsByTransaction leaves out transactions without live tags. Indexing the local map then
    // adds an empty list, so such a transaction yields no names.
    for (const Tag& t : tagged[transactionID]) out.push_back(t.name);
    return out;
  }
  // Meant for queries such as COUNT(*) that return a row with a value, because the result is
  // dereferenced without a check.
  std::int64_t count(const std::string& sql) {
    return read([&](Connection& db) { return *db.queryInt64(sql); });
  }
};

Names names(const std::vector<Tag>& tags) {
  Names out;
  for (const Tag& t : tags) out.push_back(t.name);
  return out;
}

TEST(SqlTagRepository, ListsLiveTagsByNameIgnoringCaseAndSavesThemUnchecked) {
  Space space;
  space.tag("zoo");
  space.tag("Bills");
  Tag gone = space.tag("Gone", /*deleted=*/true);
  Rule rule = space.rule({"Gone", "Car"});
  Tag car{.id = Uuid::random(), .name = " car ", .colorIndex = 3};
  // saveTag keeps the name exactly as given, spaces included. The leading space sorts before
  // letters, which puts \" car \" first in the list.
  space.repository.saveTag(car);
  EXPECT_EQ(names(space.repository.tags()), (Names{" car ", "Bills", "zoo"}));
  EXPECT_EQ(space.repository.tags().at(0), car);

  const auto first = *space.storedTag(car.id);
  // Stored stamps have millisecond precision. Without the pause both saves could fall in the same
  // millisecond and the check for a later updatedAt would fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  car.name = "CAR";
  car.colorIndex = 4;
  // The remaining calls go through the TagRepository interface, so they also check that the
  // interface reaches the same behaviour.
  TagRepository& protocol = space.repository;
  protocol.saveTag(car);
  const auto second = *space.storedTag(car.id);
  EXPECT_EQ(second.createdAt, first.createdAt);
  EXPECT_GT(second.updatedAt, first.updatedAt);
  EXPECT_EQ(second.toModel(), car);

  // Saving a soft-deleted tag makes it live again on its existing row, so createdAt stays at the
  // old stamp.
  protocol.saveTag(gone);
  EXPECT_EQ(names(protocol.tags()), (Names{"Bills", "CAR", "Gone", "zoo"}));
  EXPECT_EQ(space.storedTag(gone.id)->createdAt, testing::at(kOldStamp));
  // Saving does not touch rules, even one that names the saved tag. Only renaming and deleting
  // rewrite them.
  EXPECT_EQ(space.storedRule(rule).updatedAt, testing::at(kOldStamp));
  EXPECT_EQ(space.tagNamesOf(rule), (Names{"Gone", "Car"}));

  space.write([](Connection& db) {
    db.exec(
        "INSERT INTO tag (id, name, createdAt, updatedAt) VALUES ('bad', 'Bad', "
        "'2025-01-01 00:00:00.000', '2025-01-01 00:00:00.000')");
  });
  // An id that is no UUID fails the whole list rather than dropping the one row.
  testing::expectCorruptRow([&] { protocol.tags(); }, "tag", "bad", "id");
}

TEST(SqlTagRepository, SetTagsLinksNormalisedNamesAndCreatesTheMissingTags) {
  Space space;
  space.tag("Old", /*deleted=*/true);
  Tag holiday = space.tag("holiday");
  const Uuid t = space.transaction();
  const Uuid other = space.transaction();
  space.link(t, holiday);

  // Names are trimmed, blanks dropped and repeats ignoring case merged into the first spelling, so
  // eight inputs become Trip, HOLIDAY and Été. HOLIDAY then finds the stored holiday tag. The last
  // pair needs case folding beyond ASCII.
  space.repository.setTags({" Trip\n", "trip", "", "  ", "HOLIDAY", "TRIP", "Été", "éTÉ"}, t);
  EXPECT_EQ(space.namesOn(t), (Names{"holiday", "Trip", "Été"}));
  // Two rows stood before the first new tag, the soft-deleted one included.
  const auto tags = space.repository.tags();
  EXPECT_EQ(names(tags), (Names{"holiday", "Trip", "Été"}));
  EXPECT_EQ(tags[1].colorIndex, 2);
  // Trip had been added by the time Été was created, so the count is one higher than for Trip.
  EXPECT_EQ(tags[2].colorIndex, 3);

  // Existing tags are found in any case; nothing new is created.
  space.repository.setTags({"trip"}, other);
  EXPECT_EQ(space.namesOn(other), (Names{"Trip"}));
  // Old, holiday, Trip and Été. The soft-deleted row still counts here.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM tag"), 4);

  // An empty list clears the links of this transaction alone. The one link left is Trip on the
  // other transaction.
  space.repository.setTags({}, t);
  EXPECT_TRUE(space.namesOn(t).empty());
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM transactionTag"), 1);
}

TEST(SqlTagRepository, SetTagsIsWholeOrNothing) {
  Space space;
  const Uuid t = space.transaction();
  space.repository.setTags({"Kept"}, t);

  // A transaction that is not stored fails on its link; the new tag goes too.
  EXPECT_TRUE(thrownFailure<CofferDBError>([&] {
                space.repository.setTags({"Fresh"}, Uuid::random());
              }).has_value());
  // Inside a caller's write that fails later, the links stay as they were.
  EXPECT_THROW(space.write([&](Connection& db) {
    // The static form works inside the caller's write and does not commit by itself, so the
    // exception below undoes both the new tag and the changed links.
    SqlTagRepository::setTags(db, {"Other"}, t);
    throw std::runtime_error("caller gives up");
  }),
               std::runtime_error);
  // Neither Fresh nor Other may remain. A tag left behind by a failed call would show up in this
  // list.
  EXPECT_EQ(names(space.repository.tags()), (Names{"Kept"}));
  EXPECT_EQ(space.namesOn(t), (Names{"Kept"}));
}

TEST(SqlTagRepository, TagsByTransactionGivesLiveTagsByName) {
  Space space;
  EXPECT_TRUE(space.repository.tagsByTransaction({}).empty());

  const Uuid first = space.transaction();
  const Uuid second = space.transaction();
  const Uuid untagged = space.transaction();
  Tag zoo = space.tag("zoo");
  Tag bills = space.tag("Bills");
  Tag hidden = space.tag("Hidden", /*deleted=*/true);
  Tag only = space.tag("Only");
  space.link(first, zoo);
  space.link(first, bills);
  space.link(first, hidden);
  space.link(second, only);
  // Deleting the single tag of the second transaction leaves it with nothing to show, so it gets
  // no entry in the result.
  space.repository.deleteTag(only.id);

  // More identifiers than the engine takes as parameters of one statement.
  const auto limit = space.read(
      [](Connection& db) { return sqlite3_limit(db.handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1); });
  // Passing -1 to sqlite3_limit reads the limit without changing it. The loop stops at limit + 1
  // ids, one more than a single statement can bind, so the lookup cannot bind them all at once.
  std::unordered_set<Uuid> ids{first, second, untagged};
  while (ids.size() <= static_cast<std::size_t>(limit)) ids.insert(Uuid::random());
  const auto byTransaction = space.repository.tagsByTransaction(ids);
  // Only the first transaction has live tags. The second, the untagged one and the random ids are
  // absent, not mapped to empty lists.
  ASSERT_EQ(byTransaction.size(), 1u);
  EXPECT_EQ(byTransaction.at(first), (std::vector<Tag>{bills, zoo}));

  space.write([&](Connection& db) {
    db.exec(
        "INSERT INTO tag (id, name, createdAt, updatedAt) VALUES ('bad', 'Bad', "
        "'2025-01-01 00:00:00.000', '2025-01-01 00:00:00.000')");
    db.prepare("INSERT INTO transactionTag (transactionId, tagId) VALUES (?, 'bad')")
        .bind(1, first.uuidString())
        .run();
  });
  // The same bad link is reported differently by the two reads: here the tag row's own id is at
  // fault, while tagUses blames the tagId of the link row.
  testing::expectCorruptRow([&] { space.repository.tagsByTransaction({first}); }, "tag", "bad",
                            "id");
  testing::expectCorruptRow([&] { space.repository.tagUses(); }, "transactionTag", "bad", "tagId");
}

TEST(SqlTagRepository, UsesCountOnlyLiveTransactions) {
  Space space;
  Tag trip = space.tag("Trip");
  Tag work = space.tag("Work");
  Tag unused = space.tag("Unused");
  const Uuid live = space.transaction();
  const Uuid trashed = space.transaction(/*trashed=*/true);
  space.link(live, trip);
  space.link(space.transaction(), trip);
  space.link(trashed, trip);
  space.link(trashed, work);
  (void)unused;

  const auto uses = space.repository.tagUses();
  // Trip has three links, but one is on a trashed transaction, so its count is 2. Work, used just
  // there, and Unused are missing rather than listed with 0.
  EXPECT_EQ(uses, (std::unordered_map<Uuid, std::int64_t>{{trip.id, 2}}));
}

// Trip on two transactions (one of them also Holiday), Holiday, and rules
// naming them, one rule soft-deleted.
struct RenameFixture {
  // Must stay the first member, since the initialisers below write their rows through it.
  Space space;
  Tag trip = space.tag("Trip");
  Tag holiday = space.tag("Holiday");
  Uuid both = space.transaction();
  Uuid tripOnly = space.transaction();
  // Names Trip twice in different case, with another name between, so a rewrite has to match
  // ignoring case, merge repeats and keep the order.
  Rule mixed = space.rule({"trip", "Food", "TRIP", "holiday"});
  Rule deleted = space.rule({"Trip"}, /*deleted=*/true);
  // Begins with the letters of Trip, so matching by prefix or substring would wrongly change this
  // rule.
  Rule unrelated = space.rule({"Tripod"});

  RenameFixture() {
    space.link(both, trip);
    space.link(both, holiday);
    space.link(tripOnly, trip);
  }
};

TEST(SqlTagRepository, RenamingToAnotherTagsNameJoinsTheTwo) {
  RenameFixture f;
  auto& space = f.space;

  // The new name is trimmed and compared ignoring case, finds Holiday, and the call returns the id
  // of the tag that survives. The renamed tag's row is removed.
  const Uuid remains = space.repository.renameTag({f.trip.id, "  HOLIDAY\t", 1});
  EXPECT_EQ(remains, f.holiday.id);
  EXPECT_FALSE(space.storedTag(f.trip.id).has_value());
  // This transaction carried both tags, so moving the link must not leave Holiday on it twice.
  // That is why three links become two.
  EXPECT_EQ(space.namesOn(f.both), (Names{"Holiday"}));
  EXPECT_EQ(space.namesOn(f.tripOnly), (Names{"Holiday"}));
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM transactionTag"), 2);

  // The other tag's stored name, once, where the first of them stood.
  EXPECT_EQ(space.tagNamesOf(f.mixed), (Names{"Holiday", "Food"}));
  // A soft-deleted rule is rewritten as well, so it holds no outdated name. Only its updatedAt
  // moves, and it stays deleted.
  const auto deleted = space.storedRule(f.deleted);
  EXPECT_EQ(deleted.toModel().action.tagNames, (Names{"Holiday"}));
  EXPECT_EQ(deleted.createdAt, testing::at(kOldStamp));
  EXPECT_EQ(deleted.deletedAt, testing::at(kDeletedStamp));
  EXPECT_GT(deleted.updatedAt, testing::at(kOldStamp));
  const auto unrelated = space.storedRule(f.unrelated);
  // A rule that does not name the tag is not written at all, which its unchanged stamp shows.
  EXPECT_EQ(unrelated.updatedAt, testing::at(kOldStamp));
  EXPECT_EQ(unrelated.toModel().action.tagNames, (Names{"Tripod"}));
  // The rest of a rewritten rule is as it was.
  Rule expected = f.mixed;
  expected.action.tagNames = {"Holiday", "Food"};
  EXPECT_EQ(space.storedRule(f.mixed).toModel(), expected);
}

TEST(SqlTagRepository, RenamingKeepsTheTagUnderTheTrimmedName) {
  RenameFixture f;
  auto& space = f.space;

  // The only tag with this name is the renamed tag itself, so this changes the spelling and colour
  // and does not join anything.
  EXPECT_EQ(space.repository.renameTag({f.trip.id, " TRIP ", 9}), f.trip.id);
  EXPECT_EQ(space.storedTag(f.trip.id)->toModel(), (Tag{f.trip.id, "TRIP", 9}));
  EXPECT_EQ(space.storedTag(f.trip.id)->createdAt, testing::at(kOldStamp));
  // trip and TRIP become one entry in the first position, while holiday keeps the spelling the
  // rule had.
  EXPECT_EQ(space.tagNamesOf(f.mixed), (Names{"TRIP", "Food", "holiday"}));

  EXPECT_EQ(space.repository.renameTag({f.trip.id, "Journey", 9}), f.trip.id);
  EXPECT_EQ(space.tagNamesOf(f.mixed), (Names{"Journey", "Food", "holiday"}));
  EXPECT_EQ(space.tagNamesOf(f.deleted), (Names{"Journey"}));
  EXPECT_EQ(space.namesOn(f.both), (Names{"Holiday", "Journey"}));
}

TEST(SqlTagRepository, RenamingANewTagCreatesItOrFindsTheNamedOne) {
  RenameFixture f;
  auto& space = f.space;
  const Tag fresh{Uuid::random(), " Garden ", 5};
  // An id that is not stored is inserted under the trimmed name, with the id the caller chose.
  EXPECT_EQ(space.repository.renameTag(fresh), fresh.id);
  EXPECT_EQ(space.storedTag(fresh.id)->toModel(), (Tag{fresh.id, "Garden", 5}));

  // With an unknown id and a name already taken, no row is added and the existing tag's id comes
  // back. The table holds Trip, Holiday and Garden.
  EXPECT_EQ(space.repository.renameTag({Uuid::random(), "garden", 0}), fresh.id);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM tag"), 3);
  // A tag that was never stored has no name in any rule to rewrite.
  EXPECT_EQ(space.tagNamesOf(f.mixed), (Names{"trip", "Food", "TRIP", "holiday"}));
}

TEST(SqlTagRepository, RenamingRefusesAnEmptyNameAndFailsWhole) {
  RenameFixture f;
  auto& space = f.space;
  // The name holds just white space, so nothing is left after trimming.
  EXPECT_EQ(thrownFailure<TagError>([&] {
              space.repository.renameTag({f.trip.id, " \n", 0});
            }),
            TagError(TagError::EmptyName{}));

  space.write([](Connection& db) {
    // tagNames holds a number where a list belongs, so this rule's action cannot be decoded when a
    // rename goes through the rules.
    db.exec(
        "INSERT INTO rule (id, name, conditionsJSON, actionJSON, createdAt, updatedAt) VALUES ('" +
        Uuid::random().uuidString() +
        "', 'Broken', '[]', '{\"tagNames\": 1}', '2025-01-01 00:00:00.000', "
        "'2025-01-01 00:00:00.000')");
  });
  // Takes the joining path, as Holiday exists. The next call takes the plain rename path, and both
  // must fail and undo their work.
  EXPECT_TRUE(thrownFailure<DecodingError>([&] {
                space.repository.renameTag({f.trip.id, "Holiday", 0});
              }).has_value());
  EXPECT_TRUE(thrownFailure<DecodingError>([&] {
                space.repository.renameTag({f.trip.id, "Journey", 0});
              }).has_value());
  EXPECT_EQ(names(space.repository.tags()), (Names{"Holiday", "Trip"}));
  EXPECT_EQ(space.namesOn(f.tripOnly), (Names{"Trip"}));
  EXPECT_EQ(space.tagNamesOf(f.mixed), (Names{"trip", "Food", "TRIP", "holiday"}));
}

TEST(SqlTagRepository, DeletingATagRemovesItsNameFromRulesAndItsLinks) {
  RenameFixture f;
  auto& space = f.space;
  // Deleting an unknown id does nothing and does not fail.
  space.repository.deleteTag(Uuid::random());
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM tag"), 2);

  space.repository.deleteTag(f.trip.id);
  EXPECT_EQ(names(space.repository.tags()), (Names{"Holiday"}));
  EXPECT_EQ(space.namesOn(f.both), (Names{"Holiday"}));
  EXPECT_TRUE(space.namesOn(f.tripOnly).empty());
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction"), 2);
  // Both spellings of Trip are gone, and the names left keep their order.
  EXPECT_EQ(space.tagNamesOf(f.mixed), (Names{"Food", "holiday"}));
  EXPECT_TRUE(space.tagNamesOf(f.deleted).empty());
  EXPECT_EQ(space.tagNamesOf(f.unrelated), (Names{"Tripod"}));
  // Just the link between the shared transaction and Holiday remains. The transactions themselves
  // are kept.
  EXPECT_EQ(space.repository.tagUses(),
            (std::unordered_map<Uuid, std::int64_t>{{f.holiday.id, 1}}));
}

}  // namespace
}  // namespace sql_tag_repository_test
}  // namespace coffer
