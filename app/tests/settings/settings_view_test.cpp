// The settings sections offscreen over a live encrypted space: the
// notification rows and the form's replanning, the backup and assistant
// sections, and the data section's base currency and portable-copy sheets.
#include "app/settings/settings_view.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTimeEdit>
#include <memory>

#include "app/accounts/account_screens_internal.h"
#include "app/currencies/currency_picker.h"
#include "app/importexport/portable_copy_sheets.h"
#include "app/kit/choice_menu.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_host.h"
#include "app/kit/switch_style.h"
#include "app/kit/time_field.h"
#include "app/model/backup_schedule.h"
#include "app/model/coffer_store.h"
#include "app/settings/backup_settings_section.h"
#include "app/settings/day_notice_rows.h"
#include "app/settings/notifications_section.h"
#include "app/settings/portable_copy_section.h"
#include "app/support/thread_handoff.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "services/settings/amount_privacy.h"
#include "services/settings/reminder_settings.h"
#include "services/tests/support/recording_scheduler.h"

namespace coffer {
namespace settings_sections_test {
namespace {

using testing::RecordingScheduler;
using testing::spinUntil;
using testing::waitFor;
using Kind = RecordingScheduler::Call::Kind;

// Shown in the shown form: every ancestor is visible too.
bool shown(const QWidget* widget) { return widget->isVisible(); }

// Holds the services a settings view is given, all built over one set of defaults, one scheduler
// and the fixture's store. The view takes them as raw pointers, so they must outlive it: it is
// declared last, which destroys it first, and TearDown drops it earlier still.
class SettingsSectionsTest : public testing::LiveStoreTest {
 protected:
  // A fatal failure in the base SetUp would only leave that function, and the next line would use
  // a store that was not made; hence the wrapper. The tests rely on an open environment, so that
  // is asserted too.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LiveStoreTest::SetUp());
    waitFor(store->bootstrap());
    ASSERT_TRUE(store->environment());
    reminders = std::make_unique<ReminderSetting>(defaults, scheduler);
    privacy = std::make_unique<AmountPrivacy>(defaults);
    schedule = std::make_unique<BackupSchedule>(defaults, places);
  }
  // The view goes first, since it points into the objects below and the store. The store's pool is
  // drained next, so that no work still runs there when the base class takes its own parts down;
  // the null check covers a SetUp that stopped early.
  void TearDown() override {
    view.reset();
    if (store) waitForPool(store->pool());
    LiveStoreTest::TearDown();
  }
  // Replaces any earlier view, so references taken from that one are dead after a second call. The
  // view is shown because isVisible() is false for every child of a window that is not, and the
  // visibility checks would then mean nothing.
  SettingsView& open(std::optional<SettingsPane> pane = std::nullopt) {
    view = std::make_unique<SettingsView>(
        *store, SettingsViewObjects{store.get(), reminders.get(), privacy.get(), schedule.get()},
        pane);
    view->resize(560, 900);
    view->show();
    return *view;
  }
  std::size_t count(Kind kind) const {
    std::size_t found = 0;
    for (const auto& call : scheduler->calls()) found += call.kind == kind ? 1 : 0;
    return found;
  }

  std::shared_ptr<RecordingScheduler> scheduler = std::make_shared<RecordingScheduler>();
  std::unique_ptr<ReminderSetting> reminders;
  std::unique_ptr<AmountPrivacy> privacy;
  std::unique_ptr<BackupSchedule> schedule;
  std::unique_ptr<SettingsView> view;
};

// The pairs test both edges: 18 and 22 are kept, while 17, just below, and 23, just above, both
// read as 21. Midnight, stored as 0, is outside too.
TEST(DayNoticeHours, StoredHoursOutsideTheChoicesReadAs21AndLabelsFollowTheLanguage) {
  for (const auto& [stored, shownHour] : std::vector<std::pair<std::int64_t, std::int64_t>>{
           {18, 18}, {22, 22}, {23, 21}, {17, 21}, {0, 21}}) {
    EXPECT_EQ(shownDayNoticeHour(stored), shownHour) << stored;
  }
  // The labels take no language argument and follow the published one, which outlives the test. So
  // it is set before each label is made and put back to English at the end for the tests that
  // follow.
  publishLanguage(AppLanguage::english);
  const QString english = hourChoiceLabel(21);
  // Only the two ends are compared, which leaves the kind of space between the hour and the day
  // period open; locale data differ in it.
  EXPECT_TRUE(english.startsWith(QStringLiteral("9:00")) && english.endsWith(QStringLiteral("PM")))
      << english.toStdString();
  // Spanish writes its own hour and day period, whatever the system writes.
  publishLanguage(AppLanguage::spanish);
  const QString spanish = hourChoiceLabel(21);
  EXPECT_NE(spanish, english);
  EXPECT_TRUE(spanish.contains(QStringLiteral(":00"))) << spanish.toStdString();
  publishLanguage(AppLanguage::english);
}

TEST_F(SettingsSectionsTest, RemindersOffShowOnlyTheSwitchAndTheExplanation) {
  NotificationsSection& section = *open(SettingsPane::notifications).notifications();
  EXPECT_FALSE(section.enabledSwitch()->isChecked());
  EXPECT_TRUE(shown(section.offLabel()));
  for (QWidget* row :
       std::vector<QWidget*>{section.timeEdit(), section.nameSwitch(),
                             section.dayRows()->dayNoticeSwitch(), section.refusedLabel()}) {
    EXPECT_FALSE(shown(row));
  }
  EXPECT_EQ(view->data(), nullptr);
}

TEST_F(SettingsSectionsTest, TurningOnAsksThePermissionAndARefusalLeavesRemindersOff) {
  NotificationsSection& section = *open(SettingsPane::notifications).notifications();
  // The click turns the switch on before the answer is known. With the permission refused, the
  // setting stays off and the switch has to come back, or the two would disagree.
  scheduler->grants = false;
  section.enabledSwitch()->click();
  EXPECT_FALSE(reminders->isEnabled());
  EXPECT_FALSE(section.enabledSwitch()->isChecked());
  EXPECT_TRUE(shown(section.offLabel()));
  EXPECT_EQ(count(Kind::requestAuthorization), 1u);
  EXPECT_FALSE(scheduler->lastPlan());

  scheduler->grants = true;
  section.enabledSwitch()->click();
  EXPECT_TRUE(reminders->isEnabled());
  EXPECT_TRUE(reminders->isAuthorized());
  EXPECT_TRUE(shown(section.timeEdit()));
  EXPECT_FALSE(shown(section.offLabel()));
  EXPECT_FALSE(shown(section.refusedLabel()));
  // The change of the key plans the reminders.
  ASSERT_TRUE(spinUntil([&] { return scheduler->lastPlan().has_value(); }));

  // Off: every pending notification goes at once.
  scheduler->clear();
  // The record was emptied just before, so front() is the first call this click causes, not the
  // earlier permission request.
  section.enabledSwitch()->click();
  EXPECT_FALSE(reminders->isEnabled());
  ASSERT_FALSE(scheduler->calls().empty());
  EXPECT_EQ(scheduler->calls().front().kind, Kind::removeAll);
}

TEST_F(SettingsSectionsTest, NameAmountAndHiddenAmountsDecideTheAmountSwitchAndTheNote) {
  reminders->setEnabled(true);
  reminders->setShowsName(true);
  reminders->setShowsAmount(true);
  NotificationsSection& section = *open(SettingsPane::notifications).notifications();
  EXPECT_TRUE(section.amountSwitch()->isChecked());
  EXPECT_TRUE(section.amountSwitch()->isEnabled());
  EXPECT_EQ(section.lockScreenLabel()->text(),
            NotificationsSection::lockScreenText(LockScreenNote::nameAndAmount));

  // Hiding amounts shows the amount switch off and disables it, but leaves the stored choice true.
  // The privacy object is changed from outside the section, so the section is told to refresh.
  privacy->setHidden(true);
  section.refresh();
  EXPECT_FALSE(section.amountSwitch()->isChecked());
  EXPECT_FALSE(section.amountSwitch()->isEnabled());
  EXPECT_TRUE(reminders->showsAmount());
  EXPECT_EQ(section.lockScreenLabel()->text(),
            NotificationsSection::lockScreenText(LockScreenNote::nameOnly));

  privacy->setHidden(false);
  // Turning the name off clears the stored amount choice as well, unlike hidden amounts, which
  // only mask it. The note has now gone from name and amount, through name only, to nothing.
  section.nameSwitch()->click();
  EXPECT_FALSE(reminders->showsName());
  EXPECT_FALSE(reminders->showsAmount());
  EXPECT_FALSE(section.amountSwitch()->isEnabled());
  EXPECT_EQ(section.lockScreenLabel()->text(),
            NotificationsSection::lockScreenText(LockScreenNote::nothing));
}

TEST_F(SettingsSectionsTest, TheFormPlansAgainOnlyWhenAValueOfItsKeyChanges) {
  reminders->setEnabled(true);
  // The setting is on while the scheduler reports no permission. The form asks afresh when shown,
  // so the refused label appears although nobody clicked the switch.
  scheduler->authorized = false;
  NotificationsSection& section = *open(SettingsPane::notifications).notifications();
  // The plan count is running, not per step: 1 from showing the form, 2 after the new time, 3
  // after the new hour. A step that planned twice, or not at all, would shift every later number.
  ReminderHooks& hooks = *view->reminderHooks();
  // Shown: a fresh permission (refused) and a first plan.
  EXPECT_FALSE(reminders->isAuthorized());
  EXPECT_TRUE(shown(section.refusedLabel()));
  EXPECT_EQ(hooks.plans(), 1);

  // Redrawing the menu and changing the default number of days both leave the planning key as it
  // was, so replanIfChanged() reports false and the count stays at 1.
  section.defaultReminderMenu()->picker()->refresh();
  reminders->setDefaultDaysBefore(7);
  EXPECT_FALSE(hooks.replanIfChanged());

  section.chooseTime(7, 45);
  EXPECT_EQ(reminders->hour(), 7);
  EXPECT_EQ(reminders->minute(), 45);
  EXPECT_EQ(section.timeEdit()->time(), QTime(7, 45));
  EXPECT_EQ(hooks.plans(), 2);

  section.dayRows()->chooseHour(19);
  EXPECT_EQ(hooks.plans(), 3);
  EXPECT_FALSE(hooks.replanIfChanged());
}

TEST_F(SettingsSectionsTest, EndOfDayRowsShowTheHourWhileEitherNoticeIsOn) {
  reminders->setEnabled(true);
  reminders->setDayHour(23);
  reminders->setDayMinute(30);
  DayNoticeSettingRows& rows = *open(SettingsPane::notifications).notifications()->dayRows();
  EXPECT_FALSE(shown(rows.hourMenu()));
  rows.budgetSwitch()->click();
  EXPECT_TRUE(reminders->budgetNotices());
  EXPECT_TRUE(shown(rows.hourMenu()));
  EXPECT_TRUE(shown(rows.footnote()));
  // 23 is shown as 21 and kept until an hour is chosen.
  EXPECT_EQ(rows.hourMenu()->picker()->currentName(), hourChoiceLabel(21));
  EXPECT_EQ(reminders->dayHour(), 23);
  // A choice writes the hour and resets the minutes, so 23:30 becomes 19:00 and not 19:30.
  rows.chooseHour(19);
  EXPECT_EQ(reminders->dayHour(), 19);
  EXPECT_EQ(reminders->dayMinute(), 0);
  // A second setting over the same defaults reads 19, which shows the hour was stored and not only
  // held in memory.
  EXPECT_EQ(ReminderSetting(defaults, scheduler).dayHour(), 19);
  rows.budgetSwitch()->click();
  EXPECT_FALSE(shown(rows.hourMenu()));
  EXPECT_EQ(reminders->dayHour(), 19);
}

TEST_F(SettingsSectionsTest, BackupsOffShowTheSwitchAndTheNoteAndOnAFirstCopyIsCounted) {
  BackupSettingsSection& section = *open(SettingsPane::data).backups();
  EXPECT_FALSE(section.enabledSwitch()->isChecked());
  EXPECT_FALSE(shown(section.keepMenu()));
  EXPECT_FALSE(shown(section.lastCopyLabel()));

  section.enabledSwitch()->click();
  EXPECT_TRUE(schedule->isEnabled());
  EXPECT_EQ(section.keepMenu()->picker()->currentName(), QStringLiteral("7 copies"));
  EXPECT_EQ(section.lastCopyLabel()->text(), QStringLiteral("None yet"));
  EXPECT_TRUE(section.countRow()->isHidden());

  // The answer comes through this thread's events, so the working face
  // holds until they run.
  QFuture<void> copying = section.backUpNow();
  EXPECT_TRUE(section.isWorking());
  EXPECT_FALSE(section.backUpButton()->isEnabled());
  EXPECT_FALSE(section.busy()->isHidden());
  waitFor(copying);
  EXPECT_FALSE(section.isWorking());
  EXPECT_TRUE(section.backUpButton()->isEnabled());
  EXPECT_TRUE(section.busy()->isHidden());
  ASSERT_TRUE(schedule->lastRun());
  EXPECT_EQ(section.lastCopyLabel()->text(), BackupSettingsSection::lastCopyText(*schedule));
  EXPECT_EQ(section.lastCopyLabel()->token(), kit::ColorToken::inkSecondary);
  EXPECT_FALSE(section.countRow()->isHidden());
  EXPECT_EQ(section.countLabel()->text(), QStringLiteral("1"));
  EXPECT_TRUE(section.failureRow()->isHidden());

  // Off and on again: the same choice and count.
  section.enabledSwitch()->click();
  EXPECT_TRUE(section.countRow()->isHidden());
  section.enabledSwitch()->click();
  EXPECT_EQ(section.countLabel()->text(), QStringLiteral("1"));
}

TEST_F(SettingsSectionsTest, AFailedCopyTurnsTheLastCopyAmberWithTheReasonBelow) {
  schedule->setEnabled(true);
  // The example environment replaces the live one, and a copy asked for over it ends in failure.
  // That gives the failed state without damaging a file.
  store->setEnvironment(AppEnvironment::example(places, false, {2026, 3, 15}));
  BackupSettingsSection& section = *open(SettingsPane::data).backups();
  waitFor(section.backUpNow());
  EXPECT_EQ(section.lastCopyLabel()->text(), QStringLiteral("None yet"));
  EXPECT_NE(section.lastCopyLabel()->token(), kit::ColorToken::inkSecondary);
  EXPECT_FALSE(section.failureRow()->isHidden());
  EXPECT_EQ(section.failureLabel()->text(),
            QStringLiteral("The last backup did not finish. Try Back up now."));
  EXPECT_TRUE(section.backUpButton()->isEnabled());
}

TEST_F(SettingsSectionsTest, TheAssistantRowNamesItsShortcutInEveryLanguage) {
  open(SettingsPane::data);
  const QString english = view->assistant()->shortcutLabel()->text();
  EXPECT_EQ(english, QStringLiteral("Ctrl+J"));
  publishLanguage(AppLanguage::spanish);
  // A new section is built after the language changes, so its words are made in Spanish. Its
  // header proves the language took effect, while the shortcut must read as before.
  AssistantSettingsSection spanish(*view);
  EXPECT_EQ(spanish.shortcutLabel()->text(), english);
  EXPECT_EQ(spanish.section()->header()->text(), QStringLiteral("Asistente"));
  publishLanguage(AppLanguage::english);
}

TEST_F(SettingsSectionsTest, TheBaseCurrencyChangesOnlyAfterItsConfirmation) {
  PortableCopySection& section = *open(SettingsPane::data).data();
  const std::string stored = store->environment()->baseCurrency.code();
  EXPECT_EQ(section.currency(), stored);

  // The same code, or an empty one: nothing asked.
  section.chooseCurrency(stored);
  section.chooseCurrency("");
  EXPECT_EQ(section.confirmation(), nullptr);

  // Picks a code that differs from the stored one, whichever that is, and gives it in lower case:
  // a stored GBP leads to usd, any other to gbp. The environment must end up with the upper-case
  // code.
  const std::string other = stored == "GBP" ? "usd" : "gbp";
  section.chooseCurrency(other);
  ASSERT_NE(section.confirmation(), nullptr);
  section.confirmation()->cancelButton()->click();
  EXPECT_TRUE(spinUntil([&] { return section.confirmation() == nullptr; }));
  EXPECT_EQ(store->environment()->baseCurrency.code(), stored);
  EXPECT_EQ(section.currency(), stored);

  section.chooseCurrency(other);
  ASSERT_NE(section.confirmation(), nullptr);
  // deleteButton() is the confirming button of this shared dialog; here it changes the currency
  // and deletes nothing.
  section.confirmation()->deleteButton()->click();
  const std::string upper = other == "usd" ? "USD" : "GBP";
  ASSERT_TRUE(spinUntil(
      [&] { return store->environment() && store->environment()->baseCurrency.code() == upper; }));
  EXPECT_EQ(section.currency(), upper);
}

TEST_F(SettingsSectionsTest, WithoutAnOpenLedgerTheRowShowsEuroAndChangesNothing) {
  settleAndClose();
  // The new store is never bootstrapped, so it has no environment. The row falls back to EUR, and
  // a choice is dropped before any question is asked.
  store = makeStore();
  PortableCopySection& section = *open(SettingsPane::data).data();
  EXPECT_EQ(section.currency(), "EUR");
  section.chooseCurrency("GBP");
  EXPECT_EQ(section.confirmation(), nullptr);
  EXPECT_EQ(section.currencyRow()->codeLabel()->text(), QStringLiteral("EUR"));
  // A copy needs no open ledger to be offered.
  EXPECT_TRUE(section.copyButton()->isEnabled());
}

TEST_F(SettingsSectionsTest, EachCopyButtonOpensItsSheetOverTheSameAppModel) {
  PortableCopySection& section = *open(SettingsPane::data).data();
  section.copyButton()->click();
  ASSERT_NE(section.exportSheet(), nullptr);
  EXPECT_NE(qobject_cast<PortableExportSheet*>(section.exportSheet()->content()), nullptr);
  section.copyButton()->click();
  section.restoreButton()->click();
  ASSERT_NE(section.restoreSheet(), nullptr);
  auto* restoring = qobject_cast<PortableRestoreSheet*>(section.restoreSheet()->content());
  ASSERT_NE(restoring, nullptr);
  section.exportSheet()->reject();
  // A restore that worked is said under the rows until the next one starts.
  EXPECT_TRUE(section.restoredLine()->isHidden());
  // The signal is emitted by hand, so no restore runs: the test covers what the section does once
  // it hears of one.
  emit restoring->restored();
  EXPECT_FALSE(section.restoredLine()->isHidden());
  EXPECT_EQ(section.restoredLine()->text(),
            QStringLiteral("The copy is restored: its data is open."));
  section.restoreSheet()->reject();
  // The accessor must be null before the button is pressed again, or the click could meet the old
  // sheet instead of starting a new restore.
  ASSERT_TRUE(spinUntil([&] { return section.restoreSheet() == nullptr; }));
  section.restoreButton()->click();
  EXPECT_TRUE(section.restoredLine()->isHidden());
  section.restoreSheet()->reject();
}

}  // namespace
}  // namespace settings_sections_test
}  // namespace coffer
