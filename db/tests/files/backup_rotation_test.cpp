/*
 * Runs backup taking, listing and pruning on real files in a temporary folder. The fixture opens
 * an encrypted ledger database and passes explicit times to the rotation, so that file names and
 * their order are known in advance. The tests then compare three views: the returned record, the
 * listings, and the raw folder entries. A backup's state lives in its file names: a stamp for its
 * time, a `.receipts` folder for attachments, an `.incomplete` marker, and `.partial` while it is
 * being written. The last test forks a child and kills it through a step hook, so the parent must
 * close its database first.
 */
#include "db/files/backup_rotation.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/tests/support/fault_steps.h"
#include "db/access/app_database.h"
#include "db/access/database_files.h"
#include "db/files/database_encryption_migrator.h"
#include "db/files/step_hook_internal.h"
#include "db/tests/support/cipher_test_support.h"
#include "platform/tests/file_modes.h"

namespace coffer {
namespace backup_rotation_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using testing::TempFolder;
using Backup = BackupRotation::Backup;

// The tests rely on equal seeds giving the same key, and on a file written under seed 7 refusing
// seed 8.
DatabaseKey key(std::uint8_t seed) {
  auto bytes = testing::keyBytes(seed);
  return DatabaseKey::fromBytes(bytes);
}

// 2024-05-06 07:08:09 UTC and a fraction.
const Timestamp kTaken = Timestamp(sys_days(2024y / May / 6) + 7h + 8min + 9s + 250ms);
// This is `kTaken` as a file name shows it, with the fraction dropped. The two must change
// together.
const std::string kStamp = "20240506-070809";

void writeText(const fs::path& path, const std::string& text) {
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before a test looks at it. An existing file is emptied first.
  std::ofstream(path, std::ios::binary) << text;
}

void writeSized(const fs::path& path, std::size_t size) { writeText(path, std::string(size, 'x')); }

// Keeps the given order, because the tests use the result to check how a listing is sorted.
std::vector<std::string> fileNames(const std::vector<Backup>& backups) {
  std::vector<std::string> out;
  for (const auto& b : backups) out.push_back(fs::path(b.path).filename().string());
  return out;
}

// The directory iterator promises no order, so the names are sorted by byte. A hyphen comes before
// a full stop, which puts `X-1.sqlite` ahead of `X.sqlite`. Subfolders appear as one name and are
// not entered.
std::vector<std::string> entries(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

std::string baseCurrency(const std::string& path, const DatabaseKey& k) {
  AppDatabase db = AppDatabase::open(path, k);
  return db.writer()
      .read([](Connection& c) {
        return c.queryText("SELECT value FROM ledgerSetting WHERE key = 'baseCurrency'");
      })
      .value_or("<none>");
}

// The step hook belongs to the whole process. Clearing it in a destructor also covers a test that
// leaves early through a failed ASSERT.
struct HookReset {
  ~HookReset() { detail::setStepHook(detail::StepSite::rotation, nullptr); }
};

class BackupRotationTest : public ::testing::Test {
 protected:
  // Declared first because the paths below are built from it, and destroyed last, after `db` has
  // been closed.
  TempFolder temp;
  fs::path space = temp.file("space");
  fs::path backups = space / "Backups";
  fs::path attachments = space / "Attachments";
  DatabaseKey databaseKey = key(7);
  // Optional so that a test can close the database with `reset()` before it forks.
  std::optional<AppDatabase> db;
  HookReset reset;

  // Creates neither the backups nor the attachments folder. `take` has to make the first, and
  // tests that need the second create it themselves.
  void SetUp() override {
    fs::create_directories(space);
    db = AppDatabase::open((space / "coffer.sqlite").string(), databaseKey);
    // The currency row is read back through the key to show that a copy is usable. The marker text
    // is searched for in the raw bytes to show that a copy is encrypted.
    db->writer().write([](Connection& c) {
      c.exec(
          "INSERT INTO ledgerSetting(key, value, createdAt, updatedAt)"
          " VALUES ('baseCurrency', 'CHF', '2024-01-01 00:00:00.000', '2024-01-01 00:00:00.000'),"
          " ('marker', 'a text only the key can read', '2024-01-01 00:00:00.000',"
          " '2024-01-01 00:00:00.000')");
    });
  }

  // Goes through the fixture's `db`, so it cannot be used after `db.reset()`. An empty `folder`
  // means a backup without attachments.
  Backup take(int keep, Timestamp at, std::optional<fs::path> folder) {
    return BackupRotation::take(db->writer(), backups, databaseKey, keep, at, folder);
  }
};

TEST_F(BackupRotationTest, TakesACopyThatOpensWithTheSameKeyWithItsAttachments) {
  // The subfolder is there to be left out: the count below is 2 and the copy holds just the two
  // files, the one with a leading full stop included.
  fs::create_directories(attachments / "sub");
  writeText(attachments / "a.jpg", "photo");
  writeText(attachments / ".b.pdf", "invoice");

  const Backup backup = take(7, kTaken, attachments);

  const fs::path expected = backups / ("coffer-" + kStamp + ".sqlite");
  EXPECT_EQ(backup.path, expected.string());
  EXPECT_EQ(backup.taken, kTaken);
  EXPECT_EQ(backup.byteCount, static_cast<std::int64_t>(fs::file_size(expected)));
  // 512 bytes is the smallest size that the listing accepts, so a real backup must reach it.
  EXPECT_GE(backup.byteCount, 512);
  EXPECT_EQ(backup.fileCount, 2);
  EXPECT_EQ(entries(backups), (std::vector<std::string>{"coffer-" + kStamp + ".receipts",
                                                        "coffer-" + kStamp + ".sqlite"}));
  EXPECT_EQ(entries(backups / ("coffer-" + kStamp + ".receipts")),
            (std::vector<std::string>{".b.pdf", "a.jpg"}));
  EXPECT_FALSE(DatabaseEncryptionMigrator::isPlaintext(expected));
  EXPECT_FALSE(
      testing::contains(testing::fileBytes(expected.string()), "a text only the key can read"));
  struct stat info {};
  ASSERT_EQ(::stat(expected.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  EXPECT_EQ(baseCurrency(expected.string(), databaseKey), "CHF");
  // A key from another seed must be refused, or the successful open above would prove nothing
  // about encryption.
  EXPECT_ANY_THROW(AppDatabase::open(expected.string(), key(8)));

  // Listed with the time of its name.
  Backup listed = backup;
  listed.taken = floor<seconds>(kTaken);
  EXPECT_EQ(BackupRotation::backups(backups), std::vector<Backup>{listed});
  EXPECT_FALSE(BackupRotation::isPartial(expected));
}

TEST_F(BackupRotationTest, BackupsAreTheOwnersAloneWhateverTheUmask) {
  fs::create_directories(attachments);
  writeText(attachments / "a.jpg", "photo");
  // The source is open to everybody, so a copy that carried its mode along would show up as 0777
  // instead of 0600.
  fs::permissions(attachments / "a.jpg", fs::perms::all);
  for (mode_t mask : testing::kTypicalUmasks) {
    SCOPED_TRACE(mask);
    testing::ScopedUmask umask(mask);
    // Each round starts without the folder, so it is created under the current umask. It also
    // frees the name, as the time is the same in each round.
    fs::remove_all(backups);
    const Backup backup = take(7, kTaken, attachments);
    const fs::path receipts = BackupRotation::receiptsFolderName(backup.path);
    EXPECT_EQ(testing::fileMode(backups), 0700u);
    EXPECT_EQ(testing::fileMode(backup.path), 0600u);
    EXPECT_EQ(testing::fileMode(receipts), 0700u);
    EXPECT_EQ(testing::fileMode(receipts / "a.jpg"), 0600u);
  }
}

TEST_F(BackupRotationTest, RefusesToKeepFewerThanOne) {
  for (int keep : {0, -1}) {
    try {
      take(keep, kTaken, std::nullopt);
      ADD_FAILURE() << keep;
    } catch (const BackupRotation::Failure& failure) {
      EXPECT_TRUE(failure.is<BackupRotation::Failure::InvalidRetention>());
    }
    // The number is checked before anything is written: a refused call does not even leave an
    // empty backups folder.
    EXPECT_FALSE(fs::exists(backups));
    EXPECT_THROW(BackupRotation::prune(backups, keep), BackupRotation::Failure);
  }
}

TEST_F(BackupRotationTest, TwoBackupsInOneSecondGetACounter) {
  const Backup first = take(7, kTaken, std::nullopt);
  fs::create_directories(attachments);
  writeText(attachments / "r.jpg", "r");
  // 09.250 s plus 100 ms is 09.350 s, still the same second, so the plain name is taken and `-1`
  // is added.
  const Backup second = take(7, kTaken + 100ms, attachments);
  EXPECT_EQ(fs::path(second.path).filename(), "coffer-" + kStamp + "-1.sqlite");
  EXPECT_EQ(first.fileCount, 0);
  EXPECT_EQ(second.fileCount, 1);
  EXPECT_EQ(entries(backups), (std::vector<std::string>{"coffer-" + kStamp + "-1.receipts",
                                                        "coffer-" + kStamp + "-1.sqlite",
                                                        "coffer-" + kStamp + ".sqlite"}));
  // Equal times: the full stop sorts after the hyphen.
  EXPECT_EQ(
      fileNames(BackupRotation::backups(backups)),
      (std::vector<std::string>{"coffer-" + kStamp + ".sqlite", "coffer-" + kStamp + "-1.sqlite"}));
}

// Stamps are in UTC and cut the fraction off instead of rounding: 22:30:59.999 gives `223059`, not
// `223100`. Reading the name back therefore gives the time floored to the second.
TEST(BackupRotationNames, StampsNamesAndFolders) {
  struct Stamp {
    Timestamp at;
    const char* text;
  };
  // 23:30 at UTC+2 and 00:30 at UTC+2 (the previous UTC day).
  for (const auto& c :
       {Stamp{Timestamp(sys_days(2024y / March / 10) + 21h + 30min), "20240310-213000"},
        Stamp{Timestamp(sys_days(2024y / February / 29) + 22h + 30min + 59s + 999ms),
              "20240229-223059"},
        Stamp{Timestamp(sys_days(1999y / December / 31)), "19991231-000000"}}) {
    EXPECT_EQ(BackupRotation::stamp(c.at), c.text);
    EXPECT_EQ(BackupRotation::takenDate(std::string("coffer-") + c.text + ".sqlite"),
              floor<seconds>(c.at));
  }
  struct Name {
    const char* name;
    bool dated;
  };
  // A counter after the stamp is accepted. Refused are names with something after `.sqlite`,
  // another prefix, or a stamp that is no real time, such as month 13, 30 February, hour 24 or a
  // date of seven digits.
  for (const auto& c :
       {Name{"coffer-20240506-070809.sqlite", true}, Name{"coffer-20240506-070809-12.sqlite", true},
        Name{"coffer-20240506-070809.sqlite.partial", false},
        Name{"backup-20240506-070809.sqlite", false}, Name{"coffer-notastamp.sqlite", false},
        Name{"coffer-20241306-070809.sqlite", false}, Name{"coffer-20240230-070809.sqlite", false},
        Name{"coffer-20240506-240000.sqlite", false}, Name{"coffer-2024050-070809.sqlite", false},
        Name{"coffer-.sqlite", false}}) {
    EXPECT_EQ(BackupRotation::takenDate(c.name).has_value(), c.dated) << c.name;
  }
  // The counter tells files apart but adds nothing to the time.
  EXPECT_EQ(BackupRotation::takenDate("coffer-20240506-070809-3.sqlite"), floor<seconds>(kTaken));
  // `.sqlite` is replaced by `.receipts`, while another ending such as `.db` is kept and extended.
  // A leading folder path stays as it is.
  EXPECT_EQ(BackupRotation::receiptsFolderName("coffer-20240506-070809.sqlite"),
            "coffer-20240506-070809.receipts");
  EXPECT_EQ(BackupRotation::receiptsFolderName("/b/coffer-20240506-070809.db"),
            "/b/coffer-20240506-070809.db.receipts");
}

TEST(BackupRotationListing, ListsOnlyWellNamedFilesOfAtLeast512Bytes) {
  TempFolder temp;
  const fs::path folder = temp.file("Backups");
  fs::create_directories(folder);
  // The sizes 512 and 511 sit on both sides of the limit: the first is listed, the second is not.
  writeSized(folder / "coffer-20240101-000000.sqlite", 512);
  writeSized(folder / "coffer-20240102-000000.sqlite", 4096);
  writeSized(folder / "coffer-20240103-000000.sqlite", 511);
  writeSized(folder / "coffer-20240104-000000.sqlite.partial", 4096);
  writeSized(folder / "other-20240105-000000.sqlite", 4096);
  writeSized(folder / "coffer-notastamp.sqlite", 4096);
  // A folder is not listed even when its name is a valid backup name.
  fs::create_directories(folder / "coffer-20240106-000000.sqlite");
  // The inner folder does not count as an attachment, so `fileCount` is 1 with `a.jpg` alone.
  fs::create_directories(folder / "coffer-20240101-000000.receipts" / "sub");
  writeText(folder / "coffer-20240101-000000.receipts" / "a.jpg", "a");

  const auto listed = BackupRotation::backups(folder);
  // The newest backup comes first, which is why index 1 below is the one of 1 January.
  EXPECT_EQ(fileNames(listed), (std::vector<std::string>{"coffer-20240102-000000.sqlite",
                                                         "coffer-20240101-000000.sqlite"}));
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[1].fileCount, 1);
  EXPECT_EQ(listed[1].byteCount, 512);
  EXPECT_TRUE(BackupRotation::backups(temp.file("missing")).empty());
}

TEST(BackupRotationPrune, KeepsTheNewestAndRemovesStrayAttachmentFolders) {
  TempFolder temp;
  const fs::path folder = temp.file("Backups");
  fs::create_directories(folder);
  // Five listed backups with three to keep: days 1 and 2 go together with their attachment
  // folders.
  for (int day = 1; day <= 5; ++day) {
    const std::string base = "coffer-2024010" + std::to_string(day) + "-000000";
    writeSized(folder / (base + ".sqlite"), 1024);
    fs::create_directories(folder / (base + ".receipts"));
  }
  fs::create_directories(folder / "coffer-20231201-000000.receipts");  // its backup is gone
  fs::create_directories(folder / "coffer-20240102-000000.receipts.partial");
  // Being unlisted, this file neither uses up one of the three places nor gets removed. Its
  // attachment folder does go, since no listed backup owns it.
  writeSized(folder / "coffer-20240201-000000.sqlite", 100);  // too small to list
  fs::create_directories(folder / "coffer-20240201-000000.receipts");
  writeSized(folder / "coffer-20240301-000000.sqlite.partial", 1024);  // never pruned

  BackupRotation::prune(folder, 3);

  EXPECT_EQ(entries(folder),
            (std::vector<std::string>{
                "coffer-20240103-000000.receipts", "coffer-20240103-000000.sqlite",
                "coffer-20240104-000000.receipts", "coffer-20240104-000000.sqlite",
                "coffer-20240105-000000.receipts", "coffer-20240105-000000.sqlite",
                "coffer-20240201-000000.sqlite", "coffer-20240301-000000.sqlite.partial"}));
}

// A backup whose attachment files could not be copied is kept but marked
// partial: it is not listed with the complete ones, does not count towards
// the number kept, and nothing is pruned on that run.
TEST_F(BackupRotationTest, AFailedAttachmentCopyMarksTheBackupPartialAndPrunesNothing) {
  fs::create_directories(attachments);
  writeText(attachments / "a.jpg", "a");
  const Backup older = take(1, kTaken - 48h, attachments);
  // With a limit of 1 this call would remove `older`, and the test needs two complete backups that
  // the next run could prune.
  const Backup old = take(5, kTaken - 24h, attachments);  // keeps `older` past the number 1
  // A regular file where a folder is expected makes the attachment copy fail without depending on
  // file permissions.
  const fs::path unreadable = space / "not-a-folder";
  writeText(unreadable, "x");

  // The limit of 1 is already exceeded by the two complete backups, so finding both afterwards
  // shows that pruning was skipped.
  const Backup partial = take(1, kTaken, unreadable);

  EXPECT_EQ(partial.fileCount, 0);
  EXPECT_TRUE(BackupRotation::isPartial(partial.path));
  // The marker is a separate file that shares the stamp, so the database keeps its normal name and
  // can still be opened.
  EXPECT_TRUE(fs::exists(backups / ("coffer-" + kStamp + ".incomplete")));
  EXPECT_EQ(fileNames(BackupRotation::backups(backups)),
            (std::vector<std::string>{fs::path(old.path).filename().string(),
                                      fs::path(older.path).filename().string()}));
  EXPECT_EQ(fileNames(BackupRotation::partialBackups(backups)),
            (std::vector<std::string>{fs::path(partial.path).filename().string()}));
  EXPECT_EQ(BackupRotation::describe(fs::path(partial.path).filename().string(), backups),
            std::nullopt);
  // Its database is whole.
  EXPECT_EQ(baseCurrency(partial.path, databaseKey), "CHF");

  // A later complete backup prunes the old ones and the partial one.
  const Backup next = take(1, kTaken + 24h, attachments);
  EXPECT_FALSE(BackupRotation::isPartial(next.path));
  // The exact list also shows that the `.incomplete` marker went away with its database.
  EXPECT_EQ(entries(backups), (std::vector<std::string>{"coffer-20240507-070809.receipts",
                                                        "coffer-20240507-070809.sqlite"}));
}

TEST_F(BackupRotationTest, APartialBackupStaysWhileFewerCompleteOnesAreNewer) {
  const Backup partial = take(2, kTaken, space / "missing-is-fine");
  EXPECT_FALSE(BackupRotation::isPartial(partial.path));  // a missing folder is no attachments
  writeText(space / "file", "x");
  const Backup marked = take(2, kTaken + 1h, space / "file");
  ASSERT_TRUE(BackupRotation::isPartial(marked.path));
  // One complete backup is now newer than the partial one, fewer than the limit of 2, so the
  // partial one stays.
  take(2, kTaken + 2h, std::nullopt);
  EXPECT_EQ(BackupRotation::partialBackups(backups).size(), 1u);
  // Now two complete backups are newer, which reaches the limit: the partial one goes, and so does
  // the complete one from `kTaken`.
  take(2, kTaken + 3h, std::nullopt);
  EXPECT_TRUE(BackupRotation::partialBackups(backups).empty());
  EXPECT_EQ(BackupRotation::backups(backups).size(), 2u);
  EXPECT_EQ(entries(backups).size(), 2u);
}

// A process killed at any step of a backup leaves the earlier backups whole
// and never lists a backup whose attachment files are missing as complete.
// Only this prefix's partial sets go, and never one a running backup claims.
TEST_F(BackupRotationTest, ABackupRemovesPartialSetsThatNoRunningBackupWrites) {
  fs::create_directories(backups);
  const std::vector<std::string> left = {
      "coffer-20240101-000000.sqlite.partial", "coffer-20240101-000000.sqlite.partial-wal",
      "coffer-20240101-000000.sqlite.partial-journal", "coffer-20240101-000000.receipts.partial"};
  for (const auto& name : left) writeText(backups / name, "x");
  // The last name is that of an attachments folder. Replacing the file by a folder with something
  // inside checks that the removal goes down into it.
  fs::remove(backups / left.back());
  fs::create_directories(backups / left.back() / "inner");
  // The first two belong to the set claimed below, `notes.partial` is not a backup name, and the
  // last one merely starts like a partial file.
  const std::vector<std::string> kept = {"coffer-20240102-000000.sqlite.partial",
                                         "coffer-20240102-000000.sqlite.partial-wal",
                                         "notes.partial", "coffer-20240101-000000.sqlite.partialx"};
  for (const auto& name : kept) writeText(backups / name, "x");
  // Stands in for another backup at work. It names the database file alone but covers the `-wal`
  // beside it too, and it must stay alive until `take` has returned.
  const database_files::Claim running(backups / kept[0]);
  const Backup backup = take(10, kTaken, std::nullopt);
  std::vector<std::string> expected = kept;
  expected.push_back(fs::path(backup.path).filename().string());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries(backups), expected);
}

TEST_F(BackupRotationTest, AKillDuringABackupLosesNothing) {
  fs::create_directories(attachments);
  writeText(attachments / "a.jpg", "a");
  const Backup earlier = take(1, kTaken - 24h, attachments);
  // The child opens the database itself: no connection crosses the fork.
  db.reset();
  for (const char* killAt : testing::stepsToRun({"copy", "move", "attachments", "prune"})) {
    SCOPED_TRACE(killAt);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The hook lambda captures nothing, so the step name it compares with needs static storage.
      static std::string target;
      target = killAt;
      detail::setStepHook(detail::StepSite::rotation, [](std::string_view step) {
        // SIGKILL cannot be caught: no destructor or cleanup runs, as in a real sudden end of the
        // process.
        if (step == target) ::kill(::getpid(), SIGKILL);
      });
      try {
        AppDatabase own = AppDatabase::open((space / "coffer.sqlite").string(), databaseKey);
        // Called directly because the fixture's helper needs `db`, which is empty by now.
        BackupRotation::take(own.writer(), backups, databaseKey, 1, kTaken, attachments);
      } catch (...) {
      }
      // Leaves without running the test framework's exit code in the child. Getting here means
      // that the step was never reached, which the parent sees as a normal exit and reports.
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    const auto complete = BackupRotation::backups(backups);
    ASSERT_FALSE(complete.empty());
    for (const auto& backup : complete) {
      EXPECT_EQ(backup.fileCount, 1) << backup.path;
      EXPECT_EQ(baseCurrency(backup.path, databaseKey), "CHF");
    }
    // The newest comes first, so the last entry is the oldest: the earlier backup has survived
    // even with a limit of 1.
    EXPECT_EQ(fileNames(complete).back(), fs::path(earlier.path).filename().string());
    const std::string killed = std::string(killAt);
    // At the attachments step the database already has its final name but lacks its files, so it
    // must count as partial. At the other steps it is either still under its `.partial` name or
    // already has its attachments.
    EXPECT_EQ(BackupRotation::partialBackups(backups).size(), killed == "attachments" ? 1u : 0u);
    if (killed == "move") {
      EXPECT_TRUE(fs::exists(backups / ("coffer-" + kStamp + ".sqlite.partial")));
    }
    // The next backup removes what the killed one was writing.
    {
      AppDatabase own = AppDatabase::open((space / "coffer.sqlite").string(), databaseKey);
      // The limit of 10 keeps pruning out of the picture, so a vanished `.partial` file is due to
      // the clearing of unfinished sets. One hour later gives the stamp `20240506-080809`, which
      // the cleanup below looks for.
      BackupRotation::take(own.writer(), backups, databaseKey, 10, kTaken + 1h, attachments);
    }
    for (const auto& name : entries(backups)) EXPECT_EQ(name.find(".partial"), std::string::npos);
    // Clean up for the next round: only the earlier backup stays.
    for (const auto& name : entries(backups)) {
      if (name.find(kStamp) != std::string::npos ||
          name.find("20240506-080809") != std::string::npos)
        fs::remove_all(backups / name);
    }
  }
}

}  // namespace
}  // namespace backup_rotation_test
}  // namespace coffer
