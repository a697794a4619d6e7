/*
 * Checks the reminder settings against a real defaults file and a scheduler that records what it
 * is asked. Values are corrected on reading and on assignment, so a time out of range becomes its
 * default both in memory and on disk. Assignments are stored even when nothing changes, while
 * listeners hear only of changes. Permission comes from the scheduler and is never stored, though
 * the answer to a request also switches reminders on or off.
 */
#include "services/settings/reminder_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "db/tests/support/cipher_test_support.h"
#include "services/tests/support/recording_scheduler.h"

namespace coffer {
namespace reminder_settings_test {
namespace {

namespace fs = std::filesystem;
using testing::RecordingScheduler;

class ReminderSettingTest : public ::testing::Test {
 protected:
  void store(const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  nlohmann::json stored() const {
    std::ifstream in(file, std::ios::binary);
    return nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
  }

  testing::TempFolder folder;
  fs::path file = fs::path(folder.file("Tallyfern")) / "defaults.json";
  // Shared with the setting, so a test can change the answers and read the calls while the setting
  // uses it.
  std::shared_ptr<RecordingScheduler> scheduler = std::make_shared<RecordingScheduler>();
};

TEST_F(ReminderSettingTest, AFreshInstallationReadsTheDefaultsAndStoresTheDefaultReminder) {
  UserDefaults defaults(file);
  ReminderSetting setting(defaults, scheduler);
  EXPECT_FALSE(setting.isEnabled());
  EXPECT_FALSE(setting.showsName());
  EXPECT_FALSE(setting.showsAmount());
  EXPECT_EQ(setting.hour(), 9);
  EXPECT_EQ(setting.minute(), 0);
  EXPECT_EQ(setting.defaultDaysBefore(), 1);
  EXPECT_FALSE(setting.weeklySummary());
  EXPECT_FALSE(setting.dayNotice());
  EXPECT_FALSE(setting.budgetNotices());
  EXPECT_TRUE(setting.documentNotices());
  EXPECT_EQ(setting.dayHour(), 21);
  EXPECT_EQ(setting.dayMinute(), 0);
  EXPECT_FALSE(setting.isAuthorized());
  // Only the days before are written when the setting is built; the other defaults stay out of the
  // file until they are assigned.
  EXPECT_EQ(stored(), nlohmann::json::parse(R"({"reminderDefaultDaysBefore":1})"));
  // Building the setting asks the scheduler nothing, so authorisation reads false until a refresh
  // or a request.
  EXPECT_TRUE(scheduler->calls().empty());
}

TEST_F(ReminderSettingTest, StoredValuesOfTheWrongKindOrOutOfRangeReadAsTheirDefaults) {
  struct Case {
    const char* json;
    std::int64_t hour, minute, dayHour, dayMinute;
    std::optional<std::int64_t> daysBefore;
    bool documentNotices;
  };
  // For the days before, 0 is a valid choice and any negative number means none, so -30 is read as
  // none and written back as -1. A value of the wrong type, such as "2", gives the default of 1
  // instead. Hour 0 and minute 59 are in range and kept, while hour 24 and minute 60 are not.
  for (const Case& c : {
           Case{R"({"reminderHour":7,"reminderMinute":45,"dayNoticeHour":0,"dayNoticeMinute":59,
                    "reminderDefaultDaysBefore":14,"documentNoticesEnabled":false})",
                7, 45, 0, 59, 14, false},
           // Out of range: the defaults, not the stored numbers.
           Case{R"({"reminderHour":30,"reminderMinute":60,"dayNoticeHour":24,"dayNoticeMinute":-1,
                    "reminderDefaultDaysBefore":0})",
                9, 0, 21, 0, 0, true},
           Case{R"({"reminderHour":-1,"reminderDefaultDaysBefore":-1})", 9, 0, 21, 0, std::nullopt,
                true},
           Case{R"({"reminderHour":"8","reminderMinute":1.5,"reminderDefaultDaysBefore":"2",
                    "documentNoticesEnabled":"no"})",
                9, 0, 21, 0, 1, true},
           Case{R"({"reminderDefaultDaysBefore":-30})", 9, 0, 21, 0, std::nullopt, true},
       }) {
    SCOPED_TRACE(c.json);
    store(c.json);
    UserDefaults defaults(file);
    ReminderSetting setting(defaults, scheduler);
    EXPECT_EQ(setting.hour(), c.hour);
    EXPECT_EQ(setting.minute(), c.minute);
    EXPECT_EQ(setting.dayHour(), c.dayHour);
    EXPECT_EQ(setting.dayMinute(), c.dayMinute);
    EXPECT_EQ(setting.defaultDaysBefore(), c.daysBefore);
    EXPECT_EQ(setting.documentNotices(), c.documentNotices);
    // What was read is written back: none as -1.
    EXPECT_EQ(stored()["reminderDefaultDaysBefore"], c.daysBefore.value_or(-1));
  }
}

TEST_F(ReminderSettingTest, EveryAssignmentStoresItsKeyButOnlyAChangeIsAnnounced) {
  UserDefaults defaults(file);
  ReminderSetting setting(defaults, scheduler);
  int changes = 0;
  setting.onChange([&] { ++changes; });

  // The summary is already off, so nobody is told, yet the key is written.
  setting.setWeeklySummary(false);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(stored()["weeklySummaryEnabled"], false);
  setting.setDayNotice(true);
  setting.setDayHour(20);
  setting.setDayHour(20);
  setting.setDefaultDaysBefore(std::nullopt);
  // The three are the day notice turned on, the hour going from 21 to 20, and the days going from
  // 1 to none. The second 20 adds nothing.
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(stored()["dayNoticeEnabled"], true);
  EXPECT_EQ(stored()["dayNoticeHour"], 20);
  EXPECT_EQ(stored()["reminderDefaultDaysBefore"], -1);

  // A time out of range is taken as the default, so no plan carries it.
  setting.setHour(25);
  setting.setDayMinute(75);
  EXPECT_EQ(setting.hour(), 9);
  EXPECT_EQ(setting.dayMinute(), 0);
  // The corrected hour is stored, not the 25, so a later start reads a valid time.
  EXPECT_EQ(stored()["reminderHour"], 9);
  EXPECT_EQ(stored()["dayNoticeMinute"], 0);

  UserDefaults reread(file);
  ReminderSetting again(reread, scheduler);
  EXPECT_TRUE(again.dayNotice());
  EXPECT_EQ(again.dayHour(), 20);
  // The -1 on disk comes back as none, not as the default of 1 that a missing key would give.
  EXPECT_EQ(again.defaultDaysBefore(), std::nullopt);
}

TEST_F(ReminderSettingTest, HidingNamesHidesAmountsUntilAmountsAreTurnedOnAgain) {
  UserDefaults defaults(file);
  ReminderSetting setting(defaults, scheduler);
  setting.setShowsName(true);
  setting.setShowsAmount(true);
  // One call changes two settings and stores both.
  setting.setShowsName(false);
  EXPECT_FALSE(setting.showsAmount());
  EXPECT_EQ(stored()["reminderShowsName"], false);
  EXPECT_EQ(stored()["reminderShowsAmount"], false);
  // Showing names again does not bring the amounts back; that takes a setShowsAmount call of its
  // own.
  setting.setShowsName(true);
  EXPECT_FALSE(setting.showsAmount());
}

TEST_F(ReminderSettingTest, PermissionAnswersSetAuthorisationAndARequestSetsReminders) {
  UserDefaults defaults(file);
  ReminderSetting setting(defaults, scheduler);
  setting.setEnabled(true);

  scheduler->authorized = true;
  // A refresh only updates the authorisation; the reminders switch stays as it was set.
  setting.refreshAuthorization();
  EXPECT_TRUE(setting.isAuthorized());
  EXPECT_TRUE(setting.isEnabled());

  scheduler->grants = false;
  // A request makes the switch follow the answer: a refusal turns reminders off although they were
  // on, and a grant turns them on again, stored both times.
  setting.requestAuthorization();
  EXPECT_FALSE(setting.isAuthorized());
  EXPECT_FALSE(setting.isEnabled());
  EXPECT_EQ(stored()["remindersEnabled"], false);

  scheduler->grants = true;
  setting.requestAuthorization();
  EXPECT_TRUE(setting.isAuthorized());
  EXPECT_TRUE(setting.isEnabled());
  EXPECT_EQ(stored()["remindersEnabled"], true);
  // Looks for the key to make sure the permission did not slip into the file with the other
  // values.
  EXPECT_FALSE(stored().contains("isAuthorized"));
  // Neither question plans anything.
  for (const auto& call : scheduler->calls()) {
    EXPECT_NE(call.kind, RecordingScheduler::Call::Kind::replacePending);
    EXPECT_NE(call.kind, RecordingScheduler::Call::Kind::removeAll);
  }
}

}  // namespace
}  // namespace reminder_settings_test
}  // namespace coffer
