/*
 * Tests when a rolling backup is taken, what it records and how a failure is told. Times are
 * passed in as arguments, so days go by without waiting, while the copies are real files made from
 * a real ledger. A schedule reads its choices from the settings file when it is built. Tests that
 * need stored choices therefore write the file first, and tests of what was saved read it again
 * through a fresh UserDefaults.
 */
#include "app/model/backup_schedule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/tests/support/store_fixture.h"
#include "app/tests/support/test_places.h"
#include "db/keys/database_key_store.h"
#include "platform/libsecret_store.h"
#include "platform/tests/private_keyring.h"
#include "platform/user_defaults.h"

namespace coffer {
namespace backup_schedule_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::LogRecorder;
using testing::TempFolder;
using testing::waitFor;

// The current space on disk with its key in the test keyring, and a
// settings file of its own.
class BackupScheduleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::privateKeyringRunning());
    places = testing::testPlaces(fs::path(data.file("data")), secrets);
    environment = AppEnvironment::live(places);
  }
  void TearDown() override { testing::removeTestKey(places); }

  void storeSettings(const std::string& json) {
    // Opening a stream does not create folders, so the parent has to be made first.
    fs::create_directories(settingsFile.parent_path());
    std::ofstream(settingsFile, std::ios::binary) << json;
  }
  // Reads the folder itself, so it can disagree with schedule.backups(), which is only the list
  // last loaded.
  std::size_t copiesOnDisk() const {
    return BackupRotation::backups(AppEnvironment::backupsFolder(places)).size();
  }

  TempFolder data;
  LibsecretStore secrets;
  AppPlaces places;
  // Filled in SetUp, once the places exist. runIfDue takes the optional as it is, and an empty one
  // means that no space is open.
  std::optional<AppEnvironment> environment;
  fs::path settingsFile = fs::path(data.file("config")) / "defaults.json";
  const Timestamp start = Timestamp{std::chrono::sys_days{2026y / 3 / 15} + 9h};
};

TEST_F(BackupScheduleTest, LoadsItsChoicesAsTheyAreOrAsTheirDefaults) {
  struct Case {
    const char* json;
    bool enabled;
    std::int64_t keep;
    std::optional<Timestamp> lastRun;
  };
  for (
      const Case& c : {
          // An empty file gives the defaults: off, 7 copies, no last run. A stored 3 or 14 is kept
          // while 5 reads as 7, and a last run that is no time, or not text at all, counts as
          // none. None of these is reported as a failure.
          Case{"{}", false, 7, std::nullopt},
          Case{
              R"({"backupsEnabled":true,"backupsKeep":14,"backupsLastRun":"2026-03-15T09:00:00Z"})",
              true, 14, start},
          Case{R"({"backupsKeep":3,"backupsLastRun":"yesterday"})", false, 3, std::nullopt},
          Case{R"({"backupsKeep":5,"backupsLastRun":1773565200})", false, 7, std::nullopt},
      }) {
    SCOPED_TRACE(c.json);
    storeSettings(c.json);
    // Built inside the loop, after the file is written, so each case is read afresh.
    UserDefaults defaults(settingsFile);
    const BackupSchedule schedule(defaults, places);
    EXPECT_EQ(schedule.isEnabled(), c.enabled);
    EXPECT_EQ(schedule.keepCount(), c.keep);
    EXPECT_EQ(schedule.lastRun(), c.lastRun);
    EXPECT_EQ(schedule.lastFailure(), std::nullopt);
    EXPECT_TRUE(schedule.backups().empty());
  }
}

TEST_F(BackupScheduleTest, ACopyIsTakenOnceADayWhileBackupsAreOn) {
  storeSettings(R"({"backupsEnabled":true,"backupsKeep":3})");
  UserDefaults defaults(settingsFile);
  BackupSchedule schedule(defaults, places);
  LogRecorder log;

  // First launch: no last run, a copy.
  waitFor(schedule.runIfDue(environment, start));
  EXPECT_EQ(copiesOnDisk(), 1u);
  EXPECT_EQ(schedule.lastRun(), start);
  // Read through a new UserDefaults, so the time must have reached the file and not just memory.
  EXPECT_EQ(UserDefaults(settingsFile).text("backupsLastRun"), "2026-03-15T09:00:00Z");
  ASSERT_EQ(schedule.backups().size(), 1u);
  EXPECT_EQ(log.messages("backup"), std::vector<std::string>{"rolling backup taken"});

  // A second short of a day: only the list is refreshed; a day: a copy.
  waitFor(schedule.runIfDue(environment, start + 86'399s));
  EXPECT_EQ(copiesOnDisk(), 1u);
  EXPECT_EQ(schedule.lastRun(), start);
  waitFor(schedule.runIfDue(environment, start + 86'400s));
  EXPECT_EQ(copiesOnDisk(), 2u);
  // The limit is inclusive: exactly 86,400 seconds after the last run is due, 86,399 is not.
  EXPECT_EQ(schedule.lastRun(), start + 86'400s);

  // A last run in the future (the clock was set back) holds copies off.
  waitFor(schedule.runIfDue(environment, start + 3600s));
  // The last run is at start plus 86,400 seconds and now is start plus 3,600, so the time elapsed
  // is negative and no copy is due.
  EXPECT_EQ(copiesOnDisk(), 2u);

  // The folder is pruned to the count kept.
  for (int day = 2; day <= 4; ++day) waitFor(schedule.runIfDue(environment, start + day * 86'400s));
  // Five copies were taken, one at the start and one on each of the four days after it; with a
  // count of 3 the folder is cut to three.
  EXPECT_EQ(copiesOnDisk(), 3u);
  EXPECT_EQ(schedule.backups().size(), 3u);
}

TEST_F(BackupScheduleTest, OffOrWithoutASpaceNoCopyButTheListIsRefreshed) {
  UserDefaults defaults(settingsFile);
  BackupSchedule schedule(defaults, places);
  schedule.setEnabled(true);
  waitFor(schedule.backUp(*environment, start));
  // Emptied by hand, so a list of one afterwards proves that it was read from the folder again.
  schedule.setBackups({});

  schedule.setEnabled(false);
  // 100,000 seconds is more than a day, so a copy would be due here if backups were on.
  waitFor(schedule.runIfDue(environment, start + 100'000s));
  EXPECT_EQ(copiesOnDisk(), 1u);
  EXPECT_EQ(schedule.backups().size(), 1u);

  schedule.setEnabled(true);
  schedule.setBackups({});
  // Backups are on and the time has come, but there is no space to copy. The list is refreshed all
  // the same.
  waitFor(schedule.runIfDue(std::nullopt, start + 100'000s));
  EXPECT_EQ(copiesOnDisk(), 1u);
  EXPECT_EQ(schedule.backups().size(), 1u);
  EXPECT_FALSE(UserDefaults(settingsFile).text("backupsLastRun").empty());
}

TEST_F(BackupScheduleTest, AFailureIsOneSentenceUntilTheNextSuccess) {
  UserDefaults defaults(settingsFile);
  BackupSchedule schedule(defaults, places);
  schedule.setEnabled(true);
  LogRecorder log;
  int changes = 0;
  QObject::connect(&schedule, &BackupSchedule::changed, [&] { ++changes; });

  // The example cannot be backed up, which makes it a ready source of failure.
  const AppEnvironment example = AppEnvironment::example(places, false, {2026, 3, 15});
  waitFor(schedule.runIfDue(example, start));
  EXPECT_EQ(schedule.lastFailure(), "The last backup did not finish. Try Back up now.");
  // A failed run leaves no time behind, in memory or in the file, so it does not count as that
  // day's copy.
  EXPECT_EQ(schedule.lastRun(), std::nullopt);
  EXPECT_TRUE(UserDefaults(settingsFile).text("backupsLastRun").empty());
  EXPECT_EQ(log.messages("backup"), std::vector<std::string>{"rolling backup failed"});
  EXPECT_GT(changes, 0);

  // Back up now, in the open space: the failure goes, the time is kept.
  waitFor(schedule.backUp(*environment, start + 60s));
  EXPECT_EQ(schedule.lastFailure(), std::nullopt);
  EXPECT_EQ(schedule.lastRun(), start + 60s);
  EXPECT_EQ(UserDefaults(settingsFile).text("backupsLastRun"), "2026-03-15T09:01:00Z");

  // A count below one is refused by the rotation: a failure like any other.
  schedule.setKeepCount(0);
  waitFor(schedule.backUp(*environment, start + 120s));
  EXPECT_TRUE(schedule.lastFailure());
  // The time of the last success stands; the failed attempt at start plus 120 seconds does not
  // move it.
  EXPECT_EQ(schedule.lastRun(), start + 60s);
  // The 0 is saved as given and fails when used. Only a schedule built later replaces it with the
  // default of 7.
  EXPECT_EQ(UserDefaults(settingsFile).integer("backupsKeep"), 0);
  UserDefaults again(settingsFile);
  EXPECT_EQ(BackupSchedule(again, places).keepCount(), 7);
}

}  // namespace
}  // namespace backup_schedule_test
}  // namespace coffer
