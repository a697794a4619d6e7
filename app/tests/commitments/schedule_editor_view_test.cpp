/*
 * Runs the commitment editor inside a real sheet host, against a store with two seeded accounts
 * and one category. Tests type into its fields or set form values, call save(), and then read the
 * notes, the host and the reloaded schedules. A successful save closes the sheet, which destroys
 * the host, while a refused or failed one leaves it open with its contents. Because writes finish
 * later, each check of stored rows waits for the sheet to close and reloads the store first.
 */
#include "app/commitments/schedule_editor_view.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTest>

#include "app/categories/category_menu.h"
#include "app/categories/making_picker.h"
#include "app/editor/new_category_button.h"
#include "app/kit/choice_menu.h"
#include "app/kit/date_field.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/missing_field.h"
#include "app/kit/number_field.h"
#include "app/kit/segmented_choice.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/switch_style.h"
#include "app/tests/commitments/commitment_fixture.h"
#include "app/tests/editor/menu_reader.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/recording_feedback_sink.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "services/settings/reminder_settings.h"

namespace coffer {
namespace schedule_editor_view_test {
namespace {

using Field = ScheduleEditorView::Field;
using testing::makeCommitment;
using testing::spinUntil;
using testing::waitFor;

class ScheduleEditorViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    // The rows go straight into the database, so the store knows nothing of them until the reload
    // below.
    s.space.write([&](Connection& db) {
      for (const Account& account : {everyday, savings}) testing::seedAccount(db, account);
      testing::seedCategory(db, rent);
    });
    waitFor(s.store.reload());
    // The reminder section exists just while reminders are on, so the tests start with them
    // enabled and one turns them off.
    reminders.setEnabled(true);
    window.resize(900, 800);
    window.show();
  }

  // Opens an editor for the given schedule, or for a new commitment when it is nullopt. The
  // returned pointer is good while the sheet is open; after a successful save, look at host or the
  // store instead.
  ScheduleEditorView* present(std::optional<ScheduledTransaction> schedule) {
    auto* editor = new ScheduleEditorView(s.store, std::move(schedule), reminders, &feedback);
    host = new kit::SheetHost(editor, &window);
    host->sheetChromeForwarding(false);
    host->present();
    return editor;
  }
  // Spins the event loop until the host is gone, since the sheet closes some time after save()
  // returns.
  bool closed() {
    return spinUntil([&] { return host.isNull(); });
  }
  // Makes the database itself reject writes to the schedule table. Each trigger aborts its
  // statement, so save() meets a genuine write failure while reads and the other tables go on
  // working.
  void refuseWrites() {
    s.space.write([](Connection& db) {
      for (const char* event : {"INSERT", "UPDATE", "DELETE"})
        db.exec(std::string("CREATE TRIGGER refuse") + event + " BEFORE " + event +
                " ON scheduledTransaction BEGIN SELECT RAISE(ABORT, 'refused'); END");
    });
  }
  // Drops the triggers by the same names refuseWrites() built, so the two event lists must stay
  // alike.
  void allowWrites() {
    s.space.write([](Connection& db) {
      for (const char* event : {"INSERT", "UPDATE", "DELETE"})
        db.exec(std::string("DROP TRIGGER refuse") + event);
    });
  }
  // Tells which field notes are visible, in the fixed order name, amount, account, destination,
  // category. {true, false, false, false, false} therefore means the name alone is being
  // complained about.
  std::vector<bool> notesShown(const ScheduleEditorView& editor) const {
    std::vector<bool> shown;
    // Uses isHidden(), which reads the note's own flag and does not depend on whether its parents
    // are on screen.
    for (Field f :
         {Field::name, Field::amount, Field::account, Field::destination, Field::category})
      shown.push_back(!editor.note(f)->isHidden());
    return shown;
  }

  // The order of these members matters: defaults needs the folder's path, and reminders needs
  // defaults, so each must be built after the one it uses.
  testing::StoreSpace s;
  testing::TempFolder folder;
  UserDefaults defaults{folder.path() / "defaults.json"};
  ReminderSetting reminders{defaults, nullptr};
  testing_support::RecordingFeedbackSink feedback;
  Account everyday = testing::makeAccount("Everyday");
  Account savings = testing::makeAccount("Savings");
  Category rent = testing::makeCategory("Rent");
  QWidget window;
  // Turns null by itself when the sheet is destroyed, which is what closed() watches for.
  QPointer<kit::SheetHost> host;
};

TEST_F(ScheduleEditorViewTest, ANewCommitmentIsRefusedAtItsFirstProblemThenSavedOnce) {
  ScheduleEditorView* editor = present(std::nullopt);
  EXPECT_EQ(editor->stack()->title(), QStringLiteral("New commitment"));
  EXPECT_EQ(editor->pausedSwitch(), nullptr);
  EXPECT_EQ(editor->form().values.accountID, s.store.accounts().front().id);
  EXPECT_EQ(editor->endMenu()->picker()->currentName(), QStringLiteral("Never"));
  EXPECT_FALSE(editor->endDateField()->isVisibleTo(editor));

  editor->save();
  EXPECT_EQ(editor->missing()->field, Field::name);
  EXPECT_EQ(notesShown(*editor), (std::vector<bool>{true, false, false, false, false}));
  // Focus can arrive after save() returns, so it is awaited.
  EXPECT_TRUE(spinUntil([&] { return editor->nameField()->hasFocus(); }));
  // Fixing the name hides its note at once; the amount shows only after
  // the next Save.
  QTest::keyClicks(editor->nameField(), "Rent");
  EXPECT_EQ(notesShown(*editor), (std::vector<bool>(5, false)));
  editor->save();
  EXPECT_EQ(editor->missing()->field, Field::amount);
  // The press number counts refused saves: the missing name was 1 and the missing amount is 2.
  EXPECT_EQ(editor->missing()->press, 2);
  EXPECT_EQ(editor->note(Field::amount)->message(), QStringLiteral("Enter an amount."));
  EXPECT_TRUE(s.store.schedules().empty());

  QTest::keyClicks(editor->amountField(), "950");
  // Set on the form directly, which skips the category menu; save() reads the same values.
  editor->form().values.categoryID = rent.id;
  {
    // Two presses while the write waits write one commitment.
    testing::PoolHold hold(s.store.pool());
    // With the pool held the write cannot finish, so the saving state stays visible long enough to
    // check.
    editor->save();
    EXPECT_TRUE(editor->isSaving());
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    // Calls save() directly, because the disabled button would swallow a click; the editor itself
    // has to ignore the second request.
    editor->save();
  }
  // The hold ended with the block above, so the waiting write can now go through and close the
  // sheet.
  ASSERT_TRUE(closed());
  waitFor(s.store.reload());
  ASSERT_EQ(s.store.schedules().size(), 1U);
  const ScheduledTransaction& saved = s.store.schedules().front();
  EXPECT_EQ(saved.name, "Rent");
  // 950 typed becomes 950 × 100 = 95000 cents, negative because a new commitment starts as an
  // expense.
  EXPECT_EQ(saved.amount(), Money(-95000, CurrencyCode("EUR")));
  EXPECT_EQ(saved.remindDaysBefore, reminders.defaultDaysBefore());
}

TEST_F(ScheduleEditorViewTest, ATransferAsksForItsDestinationAmongTheOtherAccounts) {
  ScheduleEditorView* editor = present(std::nullopt);
  EXPECT_FALSE(editor->categoryRow()->isHidden());
  EXPECT_TRUE(editor->destinationRow()->isHidden());
  // Setting the index does not stand in for a user's choice here, so the signal is emitted by hand
  // to make the editor react. Index 2 is the transfer.
  editor->shapeChoice()->setChosenIndex(2);
  emit editor->shapeChoice()->chosen(2);
  EXPECT_EQ(editor->form().values.shape, DraftShape::transfer);
  EXPECT_TRUE(editor->categoryRow()->isHidden());
  EXPECT_FALSE(editor->payeePicker()->isVisibleTo(editor));
  EXPECT_FALSE(editor->destinationRow()->isHidden());
  // The "To" list never holds the chosen account.
  std::vector<QString> offered;
  // Menu entries come in several kinds; just the choices have a title to compare.
  for (const kit::MenuEntry& entry : editor->destinationPicker()->entries()) {
    if (const auto* choice = std::get_if<kit::MenuChoice>(&entry)) offered.push_back(choice->title);
  }
  EXPECT_EQ(std::count(offered.begin(), offered.end(), QStringLiteral("Everyday")), 0);
  // Without this check, an empty list would satisfy the one above.
  EXPECT_EQ(std::count(offered.begin(), offered.end(), QStringLiteral("Savings")), 1);

  QTest::keyClicks(editor->nameField(), "Saving");
  QTest::keyClicks(editor->amountField(), "100");
  // Name, amount and the preselected account are all in order, so the first problem left is the
  // destination.
  editor->save();
  EXPECT_EQ(editor->missing()->field, Field::destination);
  EXPECT_EQ(editor->note(Field::destination)->message(),
            QStringLiteral("Pick a destination account."));
}

TEST_F(ScheduleEditorViewTest, RemindersAndRecordingTellWhatTheyWillDo) {
  ScheduleEditorView* editor = present(std::nullopt);
  ASSERT_NE(editor->reminderSection(), nullptr);
  // A reminder is already chosen by default, yet the heads-up waits until recording without asking
  // is switched on.
  EXPECT_TRUE(editor->headsUpNote()->isHidden());
  editor->autoPostSwitch()->click();
  EXPECT_TRUE(editor->form().values.autoPost);
  EXPECT_FALSE(editor->headsUpNote()->isHidden());
  EXPECT_EQ(editor->autoPostNote()->text(),
            QStringLiteral("It will be recorded on the day without asking you."));
  // "No reminder" hides the heads-up.
  testing::openMenu(editor->reminderMenu()->picker(), "No reminder");
  // The heads-up needs both automatic recording and a reminder, so dropping the reminder is enough
  // to hide it.
  EXPECT_EQ(editor->form().values.remindDaysBefore, std::nullopt);
  EXPECT_TRUE(editor->headsUpNote()->isHidden());
}

TEST_F(ScheduleEditorViewTest, RemindersOffLeaveOutTheirSectionButKeepTheDefault) {
  // Both settings change before the editor is built, as it takes them in while being made.
  reminders.setEnabled(false);
  reminders.setDefaultDaysBefore(3);
  ScheduleEditorView* editor = present(std::nullopt);
  EXPECT_EQ(editor->reminderSection(), nullptr);
  // The default still reaches the form, so a commitment saved now carries its reminder for when
  // reminders are turned on again.
  EXPECT_EQ(editor->form().values.remindDaysBefore, 3);
}

TEST_F(ScheduleEditorViewTest, EditingKeepsWhatWasTypedWhenTheWriteFails) {
  ScheduledTransaction stored = makeCommitment("Gym", {2026, 4, 1}, -3000, everyday.id, rent.id);
  stored.remindDaysBefore = 5;
  // Stored first, so that the later save has an existing row to update.
  ASSERT_TRUE(waitFor(s.store.commitments().saveSchedule(stored)));
  waitFor(s.store.reload());
  ScheduleEditorView* editor = present(stored);
  EXPECT_EQ(editor->stack()->title(), QStringLiteral("Edit commitment"));
  ASSERT_NE(editor->pausedSwitch(), nullptr);
  EXPECT_EQ(editor->reminderMenu()->picker()->currentName(), QStringLiteral("5 days before"));
  // The stored -3000 cents appear without their sign, as 30.00.
  EXPECT_EQ(editor->amountField()->text(), QStringLiteral("30.00"));

  editor->nameField()->setText(QStringLiteral("Gym club"));
  editor->pausedSwitch()->click();
  // Refused only now, because the setup above had to write the row.
  refuseWrites();
  // Waits on the save itself: a failed write leaves the sheet open, so there is no closing to wait
  // for.
  waitFor(editor->save());
  EXPECT_FALSE(host.isNull());
  EXPECT_TRUE(s.store.writeFailure().has_value());
  EXPECT_EQ(editor->nameField()->text(), QStringLiteral("Gym club"));
  EXPECT_TRUE(editor->saveButton()->isEnabled());
  allowWrites();
  editor->save();
  ASSERT_TRUE(closed());
  waitFor(s.store.reload());
  ASSERT_EQ(s.store.schedules().size(), 1U);
  // The same id in a single row shows that the retry updated the commitment instead of adding
  // another.
  EXPECT_EQ(s.store.schedules().front().id, stored.id);
  EXPECT_EQ(s.store.schedules().front().name, "Gym club");
  EXPECT_TRUE(s.store.schedules().front().isPaused);
  EXPECT_EQ(s.store.schedules().front().remindDaysBefore, 5);
}

TEST_F(ScheduleEditorViewTest, ANewCommitmentSavedAgainAfterAFailureIsWrittenOnce) {
  ScheduleEditorView* editor = present(std::nullopt);
  editor->nameField()->setText(QStringLiteral("Rent"));
  editor->amountField()->setText(QStringLiteral("950"));
  editor->form().values.categoryID = rent.id;
  // Read before the first attempt, so the end of the test can prove that the retry kept it.
  const Uuid id = editor->form().scheduleID();
  refuseWrites();
  waitFor(editor->save());
  EXPECT_FALSE(host.isNull());
  EXPECT_TRUE(s.store.writeFailure().has_value());
  allowWrites();
  editor->save();
  ASSERT_TRUE(closed());
  waitFor(s.store.reload());
  // One row after two attempts: the refused write left nothing behind.
  ASSERT_EQ(s.store.schedules().size(), 1U);
  EXPECT_EQ(s.store.schedules().front().id, id);
}

TEST_F(ScheduleEditorViewTest, WithoutACategoryOfItsKindItOffersToMakeOne) {
  ScheduleEditorView* editor = present(std::nullopt);
  EXPECT_TRUE(editor->noCategoryHint()->isHidden());
  // The one seeded category, Rent, is offered for the initial shape but not for this one, so the
  // hint and the button must appear.
  editor->shapeChoice()->setChosenIndex(1);
  emit editor->shapeChoice()->chosen(1);
  EXPECT_FALSE(editor->noCategoryHint()->isHidden());
  EXPECT_FALSE(editor->newCategoryButton()->isHidden());
  editor->newCategoryButton()->click();
  // The sheet for making a category must exist as soon as the click returns.
  EXPECT_NE(editor->categorySheet(), nullptr);
}

}  // namespace
}  // namespace schedule_editor_view_test
}  // namespace coffer
