// The settings screen offscreen over a live encrypted space: which sections
// each pane shows, the general rows and what they write, the encryption and
// privacy notes, the version section, and erasing everything through its
// sheet.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QUrl>
#include <memory>

#include "app/accounts/account_screens_internal.h"
#include "app/importexport/export_view.h"
#include "app/kit/choice_menu.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_host.h"
#include "app/kit/switch_style.h"
#include "app/model/backup_schedule.h"
#include "app/model/coffer_store.h"
#include "app/model/rate_fetch_setting.h"
#include "app/settings/about_sections.h"
#include "app/settings/erase_everything_section.h"
#include "app/settings/general_sections.h"
#include "app/settings/notifications_section.h"
#include "app/settings/privacy_sections.h"
#include "app/settings/settings_view.h"
#include "app/support/thread_handoff.h"
#include "app/tests/editor/menu_reader.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "services/settings/amount_privacy.h"
#include "services/settings/app_lock.h"
#include "services/settings/interface_settings.h"
#include "services/settings/reminder_settings.h"
#include "services/tests/support/recording_scheduler.h"

namespace coffer {
namespace settings_screen_test {
namespace {

using testing::RecordingScheduler;
using testing::spinUntil;
using testing::waitFor;

// Holds the settings objects that the view works on. All of them read and write the same defaults,
// so a test can change a row and then look at the stored value, or change a setting and look at
// the row.
class SettingsScreenTest : public testing::LiveStoreTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base set-up returns only from that function. This macro stops here as
    // well, before the store is used.
    ASSERT_NO_FATAL_FAILURE(LiveStoreTest::SetUp());
    // The ledger must be open before a test begins; the test of an erase that comes too early
    // swaps in another store to get the opposite.
    waitFor(store->bootstrap());
    ASSERT_TRUE(store->environment());
    reminders = std::make_unique<ReminderSetting>(defaults, scheduler);
    privacy = std::make_unique<AmountPrivacy>(defaults);
    schedule = std::make_unique<BackupSchedule>(defaults, places);
    lock = std::make_unique<AppLock>(defaults);
    rateFetch = std::make_unique<RateFetchSetting>(defaults);
    language = std::make_unique<LanguageSetting>(defaults);
    appearance = std::make_unique<AppearanceSetting>(defaults);
  }
  void TearDown() override {
    // The view goes first because it holds plain pointers to the settings and the store. Then the
    // store's pool is left to finish its work before the base class tears down the rest.
    view.reset();
    // The store may be missing if the set-up stopped early.
    if (store) waitForPool(store->pool());
    publishLanguage(AppLanguage::english);
    LiveStoreTest::TearDown();
  }
  // Replaces the view of an earlier call, so references to its sections are dead once this
  // returns. Without a pane the view shows all groups.
  SettingsView& open(std::optional<SettingsPane> pane = std::nullopt, bool encrypts = true) {
    // Filled by position, so the order must match the fields of the struct. The fixture keeps
    // ownership of every object passed here.
    SettingsViewObjects objects{store.get(), reminders.get(), privacy.get(),  schedule.get(),
                                lock.get(),  rateFetch.get(), language.get(), appearance.get()};
    // Addresses are recorded instead of being opened, so no browser starts during the tests.
    objects.openURL = [this](const QUrl& address) { opened.push_back(address.toString()); };
    // Captured by value, because the view keeps the function after this call has returned.
    objects.encrypts = [encrypts] { return encrypts; };
    view = std::make_unique<SettingsView>(*store, std::move(objects), pane);
    view->resize(560, 900);
    // Shown so that isVisible on its rows can be true.
    view->show();
    return *view;
  }
  // The section headers in order, the untitled ones left out.
  std::vector<QString> headers() const {
    std::vector<QString> found;
    for (kit::FormSection* section : view->sections()) {
      if (section->header() != nullptr && !section->header()->text().isEmpty())
        found.push_back(section->header()->text());
    }
    return found;
  }

  std::shared_ptr<RecordingScheduler> scheduler = std::make_shared<RecordingScheduler>();
  std::unique_ptr<ReminderSetting> reminders;
  std::unique_ptr<AmountPrivacy> privacy;
  std::unique_ptr<BackupSchedule> schedule;
  std::unique_ptr<AppLock> lock;
  std::unique_ptr<RateFetchSetting> rateFetch;
  std::unique_ptr<LanguageSetting> language;
  std::unique_ptr<AppearanceSetting> appearance;
  // Declared after the settings it points to, so it would be destroyed before them even without
  // the reset in TearDown.
  std::unique_ptr<SettingsView> view;
  std::vector<QString> opened;
};

TEST_F(SettingsScreenTest, EachPaneShowsItsGroupsAndNoPaneShowsAllInOrder) {
  const std::vector<QString> general = {"Language", "Appearance", "App lock", "On screen"};
  const std::vector<QString> notifications = {"Notifications"};
  const std::vector<QString> data = {"Your data is protected",
                                     "Your data",
                                     "Automatic backups",
                                     "Scan faster",
                                     "Assistant",
                                     "Privacy"};
  // Joins lists of headers in the order given, which keeps the expected whole in terms of the
  // single panes.
  auto joined = [](std::initializer_list<std::vector<QString>> parts) {
    std::vector<QString> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  // Encryption note before the notifications, the rest of the data after.
  std::vector<QString> whole = joined({general, {data.front()}, notifications});
  // The first data header is already in place, hence the start at the second. The whole comes to 4
  // general headers, 1 for encryption, 1 for notifications and the remaining 5 of the data, 11 in
  // all.
  whole.insert(whole.end(), data.begin() + 1, data.end());
  const std::vector<std::pair<std::optional<SettingsPane>, std::vector<QString>>> cases = {
      {SettingsPane::general, general},
      {SettingsPane::notifications, notifications},
      {SettingsPane::data, data},
      {std::nullopt, whole},
  };
  for (const auto& [pane, expected] : cases) {
    // Names the pane in a failure message, with -1 for the view without a pane.
    SCOPED_TRACE(pane ? static_cast<int>(*pane) : -1);
    open(pane);
    EXPECT_EQ(headers(), expected);
    // The erase and version sections do not appear among the expected headers, so their presence
    // is checked through their pointers: erase belongs to the data pane, version to the general
    // one, and both to the whole view.
    EXPECT_EQ(view->erase() != nullptr, !pane || *pane == SettingsPane::data);
    EXPECT_EQ(view->version() != nullptr, !pane || *pane == SettingsPane::general);
    // The reminder hooks whatever the pane.
    EXPECT_NE(view->reminderHooks(), nullptr);
  }
}

TEST_F(SettingsScreenTest, TheLookAndLockRowsFollowTheirSettings) {
  GeneralSettingsSections& general = *open(SettingsPane::general).general();
  // Dark mode while the look may be dark, with the stored tone.
  EXPECT_TRUE(general.darkToneMenu()->isVisible());
  EXPECT_EQ(general.darkToneMenu()->picker()->currentName(), QStringLiteral("Midnight"));
  // The setting is changed directly and not through its row, so refresh() is called to make the
  // rows read it again.
  appearance->setAppearance(AppAppearance::light);
  general.refresh();
  EXPECT_FALSE(general.darkToneMenu()->isVisible());
  appearance->setAppearance(AppAppearance::dark);
  general.refresh();
  EXPECT_TRUE(general.darkToneMenu()->isVisible());

  // The lock off: the switch alone; on: five minutes and the caption.
  EXPECT_FALSE(general.lockSwitch()->isChecked());
  EXPECT_FALSE(general.lockDelayMenu()->isVisible());
  EXPECT_FALSE(general.lockCaption()->isVisible());
  general.lockSwitch()->click();
  // The live lock and the stored flag are checked apart, since a click that reached just one of
  // them would either not take effect now or be forgotten later.
  EXPECT_TRUE(lock->isEnabled());
  EXPECT_TRUE(defaults.flag("lock.enabled"));
  EXPECT_TRUE(general.lockDelayMenu()->isVisible());
  EXPECT_TRUE(general.lockCaption()->isVisible());
  EXPECT_EQ(general.lockDelayMenu()->picker()->currentName(), QStringLiteral("5 minutes"));
  EXPECT_EQ(general.lockSwitch()->label(), QStringLiteral("Require your system password"));
}

TEST(SettingsChoiceNames, DelaysAreNamedByValueAndLanguageNamesNeverChange) {
  publishLanguage(AppLanguage::english);
  // 0, 1 and 60 have wordings of their own; other values are counted in minutes, including an odd
  // one such as 7.
  for (const auto& [minutes, name] :
       std::vector<std::pair<std::int64_t, const char*>>{{0, "Immediately"},
                                                         {1, "1 minute"},
                                                         {5, "5 minutes"},
                                                         {15, "15 minutes"},
                                                         {60, "1 hour"},
                                                         {7, "7 minutes"}}) {
    EXPECT_EQ(lockDelayName(minutes), QString::fromUtf8(name)) << minutes;
  }
  publishLanguage(AppLanguage::spanish);
  // The languages keep their own names under any interface language, so "English" is not
  // translated here. The entry for the device's language is a description and does change.
  EXPECT_EQ(languageChoiceName(AppLanguage::english), QStringLiteral("English"));
  EXPECT_EQ(languageChoiceName(AppLanguage::spanish), QStringLiteral("Español"));
  EXPECT_EQ(languageChoiceName(AppLanguage::system), QStringLiteral("El del dispositivo"));
  EXPECT_EQ(lockDelayName(15), QStringLiteral("15 minutos"));
  // These tests have no fixture to put the language back, so they do it themselves before the next
  // test compares English text.
  publishLanguage(AppLanguage::english);
}

TEST_F(SettingsScreenTest, ALanguageChosenIsKeptOnceTheChoosingEventEnded) {
  GeneralSettingsSections& general = *open(SettingsPane::general).general();
  // The helper picks the entry and returns the menu as it was opened, so the mark is still on the
  // device's language.
  EXPECT_EQ(testing::openMenu(general.languageMenu()->picker(), "Español"),
            (std::vector<std::string>{"[x] Same as device", "English", "Español"}));
  // Not yet: the windows are built again in it, the menu with them.
  EXPECT_EQ(language->language(), AppLanguage::system);
  // The choice is applied on a later turn of the event loop, so the test has to spin before it can
  // see it.
  ASSERT_TRUE(spinUntil([&] { return language->language() == AppLanguage::spanish; }));
  EXPECT_EQ(defaults.text("interfaceLanguage"), "spanish");
}

TEST_F(SettingsScreenTest, HidingAmountsPlansTheNotificationsAgain) {
  GeneralSettingsSections& general = *open(SettingsPane::general).general();
  // Opening the view may already have planned, so the count is taken here and the click must add
  // exactly one.
  const int plans = view->reminderHooks()->plans();
  general.hideAmountsSwitch()->click();
  EXPECT_TRUE(privacy->isHidden());
  EXPECT_EQ(view->reminderHooks()->plans(), plans + 1);
}

TEST_F(SettingsScreenTest, TheEncryptionNoteFollowsTheEngine) {
  // Everything about this section is read before the next open() call, which destroys the view
  // that owns it.
  EncryptionNoteSection& on = *open(SettingsPane::data, true).encryption();
  EXPECT_EQ(on.value()->text(), QStringLiteral("On"));
  EXPECT_EQ(on.value()->token(), kit::ColorToken::positive);
  EncryptionNoteSection& off = *open(SettingsPane::data, false).encryption();
  EXPECT_EQ(off.value()->text(), QStringLiteral("Basic: device protection only"));
  EXPECT_EQ(off.value()->token(), kit::ColorToken::caution);
  EXPECT_TRUE(off.caption()->text().startsWith(QStringLiteral("Encryption is off")));
}

TEST_F(SettingsScreenTest, TheFourthPrivacyNoteFollowsRateDownloadsAndTheLinkOpensThePolicy) {
  PrivacyNotesSection& notes = *open(SettingsPane::data).privacyNotes();
  ASSERT_EQ(notes.notes().size(), 5u);
  EXPECT_EQ(notes.notes().at(3).first->text(), QStringLiteral("Offline"));
  // The note must follow the setting by itself: the view is neither refreshed nor opened again
  // before the next check.
  rateFetch->setEnabled(true);
  EXPECT_EQ(notes.notes().at(3).first->text(), QStringLiteral("Online only when you ask"));
  ASSERT_NE(notes.policyLink(), nullptr);
  // The click goes through the openURL function given to the view, which is why the address turns
  // up in the recorded list.
  notes.policyLink()->click();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened.front().toStdString(), *websiteURL("privacy/"));
}

TEST_F(SettingsScreenTest, TheVersionIsTheShortOneAndUpdatesOpenInTheInterfaceLanguage) {
  VersionSection& version = *open(SettingsPane::general).version();
  const QString shown = version.versionLabel()->text();
  EXPECT_FALSE(shown.isEmpty());
  // A version such as 1.4 has one dot; a third number, as in 1.4.2, would bring a second and fail.
  EXPECT_EQ(shown.count(QLatin1Char('.')), 1) << "no build number: " << shown.toStdString();
  version.updatesButton()->click();
  // The view stays open while the language changes, so the second address can be right only if it
  // is built at the time of the call.
  publishLanguage(AppLanguage::spanish);
  version.checkForUpdates();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_TRUE(opened.at(0).endsWith(QStringLiteral("/linux/updates/")));
  // Needed beside the check of the ending, because "/es/linux/updates/" also ends in
  // "/linux/updates/".
  EXPECT_FALSE(opened.at(0).contains(QStringLiteral("/es/")));
  EXPECT_TRUE(opened.at(1).endsWith(QStringLiteral("/es/linux/updates/")));
}

TEST(EraseConfirmation, TheWordIsComparedWholeIgnoringCaseDiacriticsAndOuterSpace) {
  const QString word = QStringLiteral("DELETE");
  // Outer space, including a line break, is cut off and case and accents are ignored, so "DÉLÉTÉ"
  // counts as DELETE. The rest must match whole: "DELET" is too short, "DELETE NOW" too long, and
  // blank input comes down to nothing.
  for (const auto& [typed, confirms] :
       std::vector<std::pair<const char*, bool>>{{"DELETE", true},
                                                 {"delete", true},
                                                 {"  DELETE  ", true},
                                                 {"DELETE\n", true},
                                                 {"DÉLÉTÉ", true},
                                                 {"DELET", false},
                                                 {"DELETE NOW", false},
                                                 {"", false},
                                                 {"   ", false}}) {
    EXPECT_EQ(confirmsErase(QString::fromUtf8(typed), word), confirms) << typed;
  }
  // The Spanish word is the catalogue's.
  publishLanguage(AppLanguage::spanish);
  EXPECT_EQ(confirmationWord(), QStringLiteral("BORRAR"));
  // The word follows the language, so the English one no longer confirms once Spanish is in force.
  EXPECT_FALSE(confirmsErase(QStringLiteral("DELETE"), confirmationWord()));
  publishLanguage(AppLanguage::english);
}

TEST_F(SettingsScreenTest, TheEraseSheetReviewsThenConfirmsAndOpensAfreshEachTime) {
  EraseEverythingSection& section = *open(SettingsPane::data).erase();
  section.button()->click();
  ASSERT_NE(section.sheet(), nullptr);
  EraseEverythingSheet* sheet = section.sheet();
  // The sheet has two steps held in the same widget: review with export and continue, then
  // confirmation with the word field. The field exists from the start and is merely hidden.
  EXPECT_FALSE(sheet->isConfirming());
  EXPECT_TRUE(sheet->exportButton()->isVisible());
  EXPECT_TRUE(sheet->continueButton()->isVisible());
  EXPECT_FALSE(sheet->wordField()->isVisible());

  // The export screen over the sheet, closed back to it.
  sheet->exportButton()->click();
  ASSERT_NE(sheet->exportSheet(), nullptr);
  // The cast gives null unless the content really is the export screen, so this checks its type as
  // well as its presence.
  EXPECT_NE(qobject_cast<ExportView*>(sheet->exportSheet()->content()), nullptr);
  sheet->exportSheet()->reject();
  // Closing completes on a later turn of the event loop, which is when the pointer to the export
  // sheet is cleared.
  EXPECT_TRUE(spinUntil([&] { return sheet->exportSheet() == nullptr; }));

  sheet->continueButton()->click();
  EXPECT_TRUE(sheet->isConfirming());
  EXPECT_FALSE(sheet->exportButton()->isVisible());
  EXPECT_FALSE(sheet->continueButton()->isVisible());
  EXPECT_TRUE(sheet->wordField()->isVisible());
  EXPECT_EQ(sheet->typingHeader()->text(), QStringLiteral("Type DELETE to confirm"));
  EXPECT_EQ(sheet->wordField()->placeholderText(), QStringLiteral("DELETE"));
  // With nothing typed the button is off. The lower-case word below turns it on, so the field
  // follows the same rule as confirmsErase.
  EXPECT_FALSE(sheet->eraseButton()->isEnabled());
  sheet->wordField()->setText(QStringLiteral("delete"));
  EXPECT_TRUE(sheet->eraseButton()->isEnabled());

  // Cancel, then a new sheet at the first step with an empty field.
  sheet->cancelButton()->click();
  // An assertion and not an expectation, because the steps after it need the old sheet gone to
  // show that the next one is new.
  ASSERT_TRUE(spinUntil([&] { return section.sheet() == nullptr; }));
  section.button()->click();
  ASSERT_NE(section.sheet(), nullptr);
  EXPECT_FALSE(section.sheet()->isConfirming());
  EXPECT_TRUE(section.sheet()->wordField()->text().isEmpty());
  EXPECT_FALSE(section.sheet()->failure().has_value());
  section.sheet()->cancelButton()->click();
}

TEST_F(SettingsScreenTest, AFinishedEraseClosesTheSheetOverANewEmptyLedger) {
  // A copy of the database handle is kept, since the erase gives the store a new environment and
  // the old ledger could not be reached through it.
  const AppDatabase old = store->environment()->database;
  EraseEverythingSection& section = *open(SettingsPane::data).erase();
  section.button()->click();
  // The sheet is deleted once the erase succeeds. A QPointer turns null at that moment, where a
  // plain pointer would be left dangling.
  QPointer<EraseEverythingSheet> sheet = section.sheet();
  sheet->continueButton()->click();
  sheet->wordField()->setText(QStringLiteral("DELETE"));
  // Called directly and not by a click, because the test needs the future to wait on. The two
  // checks that follow run before that wait, while the erase is still unfinished.
  QFuture<void> erasing = sheet->erase();
  // Working: the button is off until the erase returns.
  EXPECT_TRUE(sheet->isWorking());
  EXPECT_FALSE(sheet->eraseButton()->isEnabled());
  waitFor(erasing);
  EXPECT_TRUE(spinUntil([&] { return sheet.isNull(); }));
  // The store must have an environment again after the erase, while the writer of the old database
  // is closed.
  ASSERT_TRUE(store->environment());
  EXPECT_TRUE(old.writer().isClosed());
  EXPECT_FALSE(std::filesystem::exists(appFolder() / "spaces.json"));
}

TEST_F(SettingsScreenTest, AnEraseBeforeTheLedgerIsOpenSaysSoAndCanBeTriedAgain) {
  // Puts a store that was never bootstrapped in place of the one from SetUp. It has no open
  // ledger, which is the state this test needs.
  settleAndClose();
  store = makeStore();
  EraseEverythingSection& section = *open(SettingsPane::data).erase();
  section.button()->click();
  // A plain reference is enough here, because a refused erase leaves the sheet open.
  EraseEverythingSheet& sheet = *section.sheet();
  sheet.continueButton()->click();
  sheet.wordField()->setText(QStringLiteral("DELETE"));
  // The refusal does not come out of the future: it completes as usual, and the reason is found in
  // failure().
  waitFor(sheet.erase());
  ASSERT_TRUE(sheet.failure().has_value());
  EXPECT_EQ(*sheet.failure(),
            QStringLiteral("Tallyfern is still starting. Try again in a moment."));
  EXPECT_TRUE(sheet.failureLabel()->isVisible());
  EXPECT_EQ(sheet.failureLabel()->token(), kit::ColorToken::negative);
  // Nothing counts as erased, and the ledger file checked at the end is still on disk.
  EXPECT_EQ(sheet.erased(), 0);
  // The typed word stays; the button can be pressed again.
  EXPECT_EQ(sheet.wordField()->text(), QStringLiteral("DELETE"));
  EXPECT_TRUE(sheet.eraseButton()->isEnabled());
  EXPECT_TRUE(std::filesystem::exists(appFolder() / "coffer.sqlite"));
  sheet.cancelButton()->click();
}

}  // namespace
}  // namespace settings_screen_test
}  // namespace coffer
