/*
 * Builds an application folder with three spaces on disk, runs LedgerEraser over it and checks
 * what is left and in which order things went. Installation lays the folder out through fillSpace,
 * which copies one encrypted ledger shared by the whole run and adds small files around it. The
 * order under test is space after space, then the shared items, and the key last. A callback takes
 * the place of removing the key and, in one test, a second one replaces the removal of a path, so
 * that a refusal can be placed at a chosen item.
 */
#include "db/files/ledger_eraser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/keys/database_key.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/failure_test_support.h"

namespace coffer {

// gtest finds PrintTo by argument-dependent lookup, so it sits in coffer with the type it prints,
// not in the unnamed namespace below.
void PrintTo(const LedgerEraser::Failure& failure, std::ostream* out) {
  *out << failure.what();
  if (const auto* remained = failure.get<LedgerEraser::Failure::FileRemained>()) {
    *out << " (" << remained->path << ")";
  }
}

namespace ledger_eraser_test {
namespace {

namespace fs = std::filesystem;
using Failure = LedgerEraser::Failure;
using Targets = LedgerEraser::Targets;

const std::string kListedId = "6F1C2B3A-4D5E-4F60-8A7B-9C0D1E2F3A4B";
const std::string kMissingId = "0A1B2C3D-4E5F-4061-8273-948596A7B8C9";
const std::string kUnlistedId = "c3d4e5f6-a7b8-4c9d-8e0f-1a2b3c4d5e6f";

void touch(const fs::path& path, const std::string& text = "x") {
  fs::create_directories(path.parent_path());
  testing::writeFileBytes(path.string(), std::vector<std::uint8_t>(text.begin(), text.end()));
}

// A space's files: an encrypted ledger with its log files, attachments,
// backups, and copies a restore set aside.
// An encrypted ledger made once and copied into each space.
const fs::path& ledgerTemplate() {
  // Made on the first call and kept until the program ends. folder comes before path because the
  // initialiser of path writes into it.
  static testing::TempFolder folder;
  static const fs::path path = [] {
    const fs::path made = folder.file("coffer.sqlite");
    // db closes when the lambda returns, so this connection is gone before the file is copied.
    AppDatabase db = AppDatabase::open(made.string(), DatabaseKey::fromBytes(testing::keyBytes(3)));
    return made;
  }();
  return path;
}

void fillSpace(const fs::path& folder) {
  fs::create_directories(folder);
  fs::copy_file(ledgerTemplate(), folder / "coffer.sqlite");
  touch(folder / "coffer.sqlite-wal");
  touch(folder / "coffer.sqlite-shm");
  // The .replaced- names appear in no Targets value: the eraser has to find them itself, beside
  // the database and the Attachments folder.
  touch(folder / "coffer.sqlite.replaced-1700000000");
  touch(folder / "Attachments" / "receipt.jpg");
  touch(folder / "Attachments.replaced-1700000000" / "old.jpg");
  touch(folder / "Backups" / "coffer-20240101-120000.sqlite");
  touch(folder / "Backups" / "coffer-20240101-120000.receipts" / "receipt.jpg");
}

// An application folder with three spaces: the first, a listed one and one
// found only on disk; the list also names a space with no folder.
struct Installation {
  testing::TempFolder temp;
  fs::path app = fs::path(temp.file("Coffer"));

  Installation() {
    fillSpace(app);
    fillSpace(app / "Spaces" / kListedId);
    fillSpace(app / "Spaces" / kUnlistedId);
    // A plain file among the space folders: it counts as no space, yet goes when the Spaces folder
    // is removed whole.
    touch(app / "Spaces" / "stray.txt");
    touch(app / "spaces.json",
          R"({"spaces":[{"id":")" + kListedId + R"(","name":"Work"},{"id":")" + kMissingId +
              R"("},{"id":"00000000-0000-4000-8000-000000000001"}],"current":")" + kListedId +
              R"("})");
    // This file and notes.txt belong to no space and have to outlive the erase.
    touch(app / "sync-state.json");
    touch(app / "notes.txt");
  }

  std::vector<std::string> remaining() const {
    std::vector<std::string> names;
    // Folders are listed as well as files, so an emptied folder left behind would show up.
    for (const auto& entry : fs::recursive_directory_iterator(app)) {
      names.push_back(fs::relative(entry.path(), app).string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST(LedgerEraser, ListsEverySpaceOfTheApplicationFolder) {
  Installation installation;
  const fs::path& app = installation.app;
  auto space = [](const fs::path& folder) {
    return Targets{folder / "coffer.sqlite", {folder / "Attachments", folder / "Backups"}};
  };
  // The spaces of the list come first and in its order, 6F1C before 0A1B, then the one found on
  // disk alone. A listed space without a folder is still a target. The third id of the list,
  // ending in 0001, adds no folder under Spaces.
  EXPECT_EQ(LedgerEraser::spaces(app),
            (std::vector<Targets>{space(app), space(app / "Spaces" / kListedId),
                                  space(app / "Spaces" / kMissingId),
                                  space(app / "Spaces" / kUnlistedId)}));

  // Without a readable list the folders on disk still count.
  testing::writeFileBytes((app / "spaces.json").string(), {'{', '['});
  EXPECT_EQ(LedgerEraser::spaces(app),
            (std::vector<Targets>{space(app), space(app / "Spaces" / kListedId),
                                  space(app / "Spaces" / kUnlistedId)}));
  testing::TempFolder empty;
  EXPECT_EQ(LedgerEraser::spaces(empty.file("Coffer")),
            std::vector<Targets>{space(empty.file("Coffer"))});
}

TEST(LedgerEraser, ErasesEverySpaceBeforeTheSharedKey) {
  Installation installation;
  int keyRemovals = 0;
  LedgerEraser::eraseEverything(installation.app, [&] {
    // Nothing of any ledger is left when the key goes.
    EXPECT_EQ(installation.remaining(), (std::vector<std::string>{"notes.txt", "sync-state.json"}));
    ++keyRemovals;
  });
  EXPECT_EQ(keyRemovals, 1);
  EXPECT_EQ(installation.remaining(), (std::vector<std::string>{"notes.txt", "sync-state.json"}));

  // A second erase finds nothing to remove and removes the key again.
  LedgerEraser::eraseEverything(installation.app, [&] { ++keyRemovals; });
  EXPECT_EQ(keyRemovals, 2);
}

TEST(LedgerEraser, StopsAtTheFirstItemThatRemainsAndKeepsTheKey) {
  // stillThere and gone lie on either side of the refused item in the erase order: the database
  // and its log files, the set-aside ledger and Attachments, the set-aside attachments, Backups,
  // then the next space, and at the end Spaces and spaces.json.
  struct Case {
    std::string refused;  // relative to the application folder
    std::vector<std::string> stillThere;
    std::vector<std::string> gone;
  };
  const std::string listed = "Spaces/" + kListedId;
  const std::vector<Case> cases = {
      {"coffer.sqlite-shm",
       {"coffer.sqlite-shm", "Attachments", "Backups", listed + "/coffer.sqlite", "spaces.json"},
       {"coffer.sqlite", "coffer.sqlite-wal"}},
      {"Attachments.replaced-1700000000",
       {"Attachments.replaced-1700000000", "Backups", listed},
       {"coffer.sqlite.replaced-1700000000", "Attachments"}},
      {listed + "/Backups",
       {listed + "/Backups", "Spaces/" + kUnlistedId + "/coffer.sqlite"},
       {"Backups", listed + "/coffer.sqlite", listed + "/Attachments"}},
      {"Spaces",
       {"Spaces/stray.txt", "spaces.json"},
       {"Backups", "Spaces/" + kUnlistedId + "/Backups"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    Installation installation;
    const fs::path app = installation.app;
    bool keyRemoved = false;
    auto failure = testing::thrownFailure<Failure>([&] {
      LedgerEraser::erase(
          LedgerEraser::spaces(app), {app / "Spaces", app / "spaces.json"},
          [&] { keyRemoved = true; },
          [&](const fs::path& path) {
            // One path is refused and the others go through the real removal. Paths compare by
            // component, so the joined string in refused matches.
            if (path == app / c.refused) return std::make_error_code(std::errc::permission_denied);
            return LedgerEraser::removeItem(path);
          });
    });
    // The failure carries the file name without its folder: refusing the Backups of the listed
    // space reports just Backups.
    EXPECT_EQ(failure, Failure(Failure::FileRemained{fs::path(c.refused).filename().string()}));
    EXPECT_FALSE(keyRemoved);
    for (const auto& name : c.stillThere) EXPECT_TRUE(fs::exists(app / name)) << name;
    for (const auto& name : c.gone) EXPECT_FALSE(fs::exists(app / name)) << name;
  }
}

TEST(LedgerEraser, AKeyThatRemainsIsReportedAfterEveryFileIsGone) {
  Installation installation;
  auto failure = testing::thrownFailure<Failure>([&] {
    // The exception of the callback does not get out as it is: it becomes KeyRemained, and by then
    // the files are gone.
    LedgerEraser::eraseEverything(installation.app, [] { throw std::runtime_error("refused"); });
  });
  EXPECT_EQ(failure, Failure(Failure::KeyRemained{}));
  EXPECT_EQ(installation.remaining(), (std::vector<std::string>{"notes.txt", "sync-state.json"}));
}

TEST(LedgerEraser, SkipsWhatIsMissingAndRemovesLinksNotWhatTheyPointAt) {
  testing::TempFolder temp;
  const fs::path space = temp.file("space");
  const fs::path outside = temp.file("outside");
  touch(space / "coffer.sqlite");
  touch(outside / "kept.jpg");
  fs::create_directory_symlink(outside, space / "Attachments");
  // A dangling link. fs::exists follows links and would call it missing, so a removal that asked
  // that way would leave it behind.
  fs::create_symlink(temp.file("nowhere"), space / "Backups");

  int keyRemovals = 0;
  LedgerEraser::erase({Targets{space / "coffer.sqlite",
                               {space / "Attachments", space / "Backups", space / "Absent"}}},
                      {space / "absent.json"}, [&] { ++keyRemovals; });
  EXPECT_EQ(keyRemovals, 1);
  EXPECT_TRUE(fs::is_empty(space));
  EXPECT_TRUE(fs::exists(outside / "kept.jpg"));
}

TEST(LedgerEraser, AnItemThatCannotBeReachedIsNamed) {
  testing::TempFolder temp;
  touch(temp.file("file"));
  // The database's folder is a file: its path cannot be examined.
  auto failure = testing::thrownFailure<Failure>([&] {
    // The lookup fails with "not a directory" rather than "no such file", and that counts as an
    // item that remains, not as one already gone.
    LedgerEraser::erase({Targets{fs::path(temp.file("file")) / "coffer.sqlite", {}}}, {}, [] {});
  });
  EXPECT_EQ(failure, Failure(Failure::FileRemained{"coffer.sqlite"}));
}

}  // namespace
}  // namespace ledger_eraser_test
}  // namespace coffer
