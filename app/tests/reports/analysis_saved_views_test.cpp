/*
 * Covers saved analysis views from the model up to the widgets. The menu entries and the
 * SavedViewsEditing state are tried directly first, then through SavedViewsList with real clicks
 * and keys, and last the text alert used for renaming on its own. Renaming and deleting have two
 * steps: starting one only records the view concerned, and confirming ends that state at once and
 * returns a future for the write. The list is read again after the write, so tests wait for the
 * future before they look at names or rows.
 */
#include "app/reports/analysis_saved_views.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/kit/destructive_confirmation.h"
#include "app/kit/kit_label.h"
#include "app/kit/text_field_alert.h"
#include "app/tests/support/model_watch.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"

namespace coffer {
namespace analysis_saved_views_test {
namespace {

using testing::spinUntil;
using testing::waitFor;

// The titles of the entries, "—" for a divider.
std::vector<std::string> titles(const std::vector<kit::MenuEntry>& entries) {
  // Anything that is not a command counts as a divider, which lets a whole menu be compared as one
  // list of strings.
  std::vector<std::string> found;
  for (const auto& entry : entries) {
    if (const auto* command = std::get_if<kit::MenuCommand>(&entry))
      found.push_back(command->title.toStdString());
    else
      found.push_back("—");
  }
  return found;
}

// Reads the model's list in its own order, so the comparisons below also check the sorting.
std::vector<std::string> names(const AnalysisModel& model) {
  std::vector<std::string> found;
  for (const auto& view : model.views()) found.push_back(view.name);
  return found;
}

// No ledger rows are seeded: a saved view stores a question, and these tests do not look at its
// answer.
class SavedViews : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }

  void settle() {
    ASSERT_TRUE(spinUntil([&] { return !model.isLoading(); }));
  }

  testing::StoreSpace s;
  AnalysisModel model{s.store};
};

TEST_F(SavedViews, TheMenuListsTheViewsThenSavingAndManagingThem) {
  int asked = 0, managed = 0;
  // The entries are a snapshot of the views, so the lambda builds them anew for each check.
  auto entries = [&] {
    return savedViewsMenuEntries(
        model, [&] { ++asked; }, [&] { ++managed; });
  };
  // With no views saved there is nothing to list or manage, so the divider and the managing entry
  // are absent too.
  EXPECT_EQ(titles(entries()), std::vector<std::string>{"Save this view…"});

  waitFor(model.saveView("rent"));
  // The statistic changes between the two saves, so "rent" holds a total and "Rent" a count; the
  // checks below tell them apart by that.
  model.setStatistic(GroupStatistic::count);
  settle();
  // Names that differ in case alone are both accepted. They sort as equals, and here the one saved
  // first stays first.
  waitFor(model.saveView("Rent"));
  waitFor(model.saveView("Food"));
  EXPECT_EQ(titles(entries()),
            (std::vector<std::string>{"Food", "rent", "Rent", "—", "Save this view…",
                                      "Manage saved views…"}));
  auto made = entries();
  // Three views take indices 0 to 2 and the divider takes 3, so saving is at 4 and managing at 5.
  std::get<kit::MenuCommand>(made[3 + 1]).action();
  std::get<kit::MenuCommand>(made[3 + 2]).action();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(managed, 1);

  // Opening the older "rent" asks its question again, the current one or not.
  const std::uint64_t runs = model.runsStarted();
  std::get<kit::MenuCommand>(made[1]).action();
  EXPECT_EQ(model.statistic(), GroupStatistic::total);
  // Universe, dimension, statistic and filter are four choices, and assigning one starts a run
  // even when its value stays the same; hence at least four more.
  EXPECT_GE(model.runsStarted(), runs + 4);
  settle();
  // Index 2 is "Rent", whose description names its universe and then its statistic.
  EXPECT_EQ(savedViewDetail(model.views()[2]), "Transactions · Count");
}

TEST_F(SavedViews, RenamingTrimsStartsFromTheViewsNameAndRefusesABlankName) {
  waitFor(model.saveView("Alpha"));
  waitFor(model.saveView("Beta"));
  SavedViewsEditing editing;
  editing.startRenaming(model.views()[0]);
  editing.setNewName("Something else");
  // Cancelling has to drop the typed text as well: the next rename must begin with "Beta" and not
  // with "Something else".
  editing.cancelRename();
  EXPECT_FALSE(editing.renaming());
  editing.startRenaming(model.views()[1]);
  EXPECT_EQ(editing.newName(), "Beta");

  editing.setNewName("  Aardvark ");
  QFuture<void> stored = editing.confirmRename(model);
  // The editing state ends before the write does, so an alert can close without waiting for the
  // database.
  EXPECT_FALSE(editing.renaming());
  waitFor(stored);
  // "Aardvark" now sorts before "Alpha", so index 1 below is a different view from the one just
  // renamed.
  EXPECT_EQ(names(model), (std::vector<std::string>{"Aardvark", "Alpha"}));

  editing.startRenaming(model.views()[1]);
  editing.setNewName("   ");
  // A blank name still ends the rename and completes the future; the refusal is reported by the
  // store and both names stay.
  waitFor(editing.confirmRename(model));
  EXPECT_EQ(s.store.writeFailure(), "Give the view a name.");
  EXPECT_EQ(names(model), (std::vector<std::string>{"Aardvark", "Alpha"}));
}

// Asking and cancelling touch nothing but the editing state. The view leaves the model's list when
// the confirmed write has finished.
TEST_F(SavedViews, DeletingAsksFirstAndTheRowGoesOnceTheListIsReadAgain) {
  waitFor(model.saveView("Alpha"));
  SavedViewsEditing editing;
  editing.askToDelete(model.views()[0]);
  editing.cancelDelete();
  EXPECT_FALSE(editing.removing());
  EXPECT_EQ(model.views().size(), 1u);
  editing.askToDelete(model.views()[0]);
  QFuture<void> deleted = editing.confirmDelete(model);
  EXPECT_FALSE(editing.removing());
  waitFor(deleted);
  EXPECT_TRUE(model.views().empty());
}

// Picks nothing; keeps the titles of the menu it was shown.
class RecordingPresenter final : public kit::MenuPresenter {
 public:
  // Returns without opening the menu, so a test is not held up by a popup waiting for a choice.
  // Clearing first means that the titles belong to the latest menu.
  void present(QMenu& menu, const kit::MenuPlacement&) override {
    titles.clear();
    for (QAction* action : menu.actions())
      if (!action->isSeparator()) titles.push_back(action->text().toStdString());
  }
  std::vector<std::string> titles;
};

// Saves "Beta" with a total and then "Alpha" with a count. The list sorts them the other way
// round, so row 0 is Alpha with its count and row 1 is Beta.
class SavedViewsListWidget : public SavedViews {
 protected:
  void SetUp() override {
    // Stops here if the base set-up failed, since the macro returns from the function on a fatal
    // failure.
    ASSERT_NO_FATAL_FAILURE(SavedViews::SetUp());
    waitFor(model.saveView("Beta"));
    model.setStatistic(GroupStatistic::count);
    settle();
    waitFor(model.saveView("Alpha"));
    list = std::make_unique<SavedViewsList>(model, nullptr, presenter);
    list->resize(420, 400);
    list->show();
  }

  // Takes the names from the widget and not from the model, to prove that the change reached the
  // screen.
  std::vector<std::string> rows() const {
    std::vector<std::string> found;
    for (const auto& view : list->rows()->views()) found.push_back(view.name);
    return found;
  }
  // Selects everything first, so the keys replace the proposed name instead of adding to it.
  void typeInto(kit::TextFieldAlert& alert, const QString& text) {
    alert.field()->selectAll();
    QTest::keyClicks(alert.field(), text);
  }

  // Declared before the list and so destroyed after it, because the list presents its menus
  // through this very object.
  RecordingPresenter presenter;
  std::unique_ptr<SavedViewsList> list;
};

TEST_F(SavedViewsListWidget, RowsShowNameAndQuestionAndARowOpensTheRenameAlertOnItsName) {
  testing::ModelWatch watch(*list->rows()->model());
  EXPECT_EQ(rows(), (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_EQ(list->rows()->detailOf(0), "Transactions · Count");
  EXPECT_EQ(list->rows()->detailOf(1), "Transactions · Total");
  EXPECT_FALSE(list->emptyNote()->isVisibleTo(list.get()));

  // A plain click on a row is enough to start a rename; index 1 is Beta, which the alert must then
  // propose.
  const QRect second = list->rows()->visualRect(list->rows()->model()->index(1, 0));
  QTest::mouseClick(list->rows()->viewport(), Qt::LeftButton, {}, second.center());
  kit::TextFieldAlert* alert = list->renameAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "Rename view");
  EXPECT_EQ(alert->field()->placeholderText(), "Name");
  EXPECT_EQ(alert->text(), "Beta");
  // Cancelled, nothing is written; the next rename starts from its own view.
  typeInto(*alert, QStringLiteral("Gamma"));
  alert->cancelButton()->click();
  EXPECT_FALSE(list->editing().renaming());
  EXPECT_EQ(rows(), (std::vector<std::string>{"Alpha", "Beta"}));
  // Opening the next alert on another view shows whether the cancelled "Gamma" or the name "Beta"
  // was left behind.
  alert = list->startRenaming(list->rows()->views()[0]);
  EXPECT_EQ(alert->text(), "Alpha");

  // Saved with spaces around, the name is trimmed and the row moves.
  typeInto(*alert, QStringLiteral("  Zeta "));
  alert->confirmButton()->click();
  EXPECT_FALSE(list->editing().renaming());
  // The click starts the write, and the list keeps its future here; reading the rows without
  // waiting could still find the old names.
  waitFor(list->lastWrite());
  EXPECT_EQ(rows(), (std::vector<std::string>{"Beta", "Zeta"}));
  // The description moved along with the renamed row: the count belongs to the view that was
  // "Alpha".
  EXPECT_EQ(list->rows()->detailOf(1), "Transactions · Count");
  EXPECT_TRUE(watch.toldTruly());
  // The rename moved a row without a reset of the item model, so a view would keep its selection.
  EXPECT_EQ(watch.resets, 0);
}

TEST_F(SavedViewsListWidget, ABlankNameIsRefusedAndTheRowKeepsItsName) {
  kit::TextFieldAlert* alert = list->startRenaming(list->rows()->views()[1]);
  typeInto(*alert, QStringLiteral("   "));
  // Return in the field has to confirm just as the button does, and it takes the same path to the
  // refusal.
  QTest::keyClick(alert->field(), Qt::Key_Return);
  waitFor(list->lastWrite());
  EXPECT_EQ(s.store.writeFailure(), "Give the view a name.");
  EXPECT_EQ(rows(), (std::vector<std::string>{"Alpha", "Beta"}));
}

TEST_F(SavedViewsListWidget, DeletingAsksFirstFromTheKeyOrTheMenu) {
  list->rows()->setFocus();
  // The Delete key acts on the current row, so one has to be set before the key is sent.
  list->rows()->setCurrentIndex(list->rows()->model()->index(0, 0));
  QTest::keyClick(list->rows(), Qt::Key_Delete);
  kit::DestructiveConfirmation* confirmation = list->deleteConfirmation();
  ASSERT_NE(confirmation, nullptr);
  EXPECT_EQ(confirmation->title(), "Delete this saved view?");
  EXPECT_EQ(confirmation->message(), "The question goes; nothing in your transactions changes.");
  // Cancelling has to clear the pending deletion as well as close the question, or a later
  // confirmation could meet a stale view.
  confirmation->cancelButton()->click();
  EXPECT_FALSE(list->editing().removing());
  EXPECT_EQ(rows(), (std::vector<std::string>{"Alpha", "Beta"}));

  // The row's menu: "Rename", then "Delete".
  QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, {10, 10}, {10, 10});
  // A context menu event with the keyboard as its reason is sent straight to the list, so the menu
  // is built without a mouse position over a row.
  QCoreApplication::sendEvent(list->rows(), &menuKey);
  EXPECT_EQ(presenter.titles, (std::vector<std::string>{"Rename", "Delete"}));
  // Index 1 is "Delete". Its action must lead to the same confirmation as the key and not delete
  // directly.
  std::get<kit::MenuCommand>(list->menuEntries(list->rows()->views()[0])[1]).action();
  ASSERT_NE(list->deleteConfirmation(), nullptr);
  list->deleteConfirmation()->deleteButton()->click();
  EXPECT_FALSE(list->editing().removing());
  waitFor(list->lastWrite());
  EXPECT_EQ(rows(), (std::vector<std::string>{"Beta"}));

  list->askToDelete(list->rows()->views()[0])->deleteButton()->click();
  waitFor(list->lastWrite());
  EXPECT_TRUE(rows().empty());
  // The note replaces the rows once the last view has gone; with two views it was hidden.
  EXPECT_TRUE(list->emptyNote()->isVisibleTo(list.get()));
}

// The alert the list renames in.

using kit::TextFieldAlert;

// Runs the alert through its four endings. The two that accept and the two that reject must give
// the same result whether a button or a key was used.
TEST(TextFieldAlertTest, StartsOnItsTextAndEndsByConfirmingReturnOrCancelling) {
  publishLanguage(AppLanguage::english);
  QWidget window;
  window.resize(600, 400);
  window.show();

  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing and get the
    // alert as an argument.
    void (*close)(TextFieldAlert&);
    int result;
  };
  const Case cases[] = {
      {"Save", [](TextFieldAlert& alert) { alert.confirmButton()->click(); }, QDialog::Accepted},
      {"Return", [](TextFieldAlert& alert) { QTest::keyClick(alert.field(), Qt::Key_Return); },
       QDialog::Accepted},
      {"Cancel", [](TextFieldAlert& alert) { alert.cancelButton()->click(); }, QDialog::Rejected},
      {"Escape", [](TextFieldAlert& alert) { QTest::keyClick(alert.field(), Qt::Key_Escape); },
       QDialog::Rejected},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    // The alert deletes itself, so a guarded pointer is used: it turns null at that moment, where
    // a raw pointer would be left dangling.
    QPointer<TextFieldAlert> alert =
        new TextFieldAlert(&window, QStringLiteral("Rename view"), QStringLiteral("Name"),
                           QStringLiteral("Save"), QStringLiteral("Groceries"));
    EXPECT_EQ(alert->title(), QStringLiteral("Rename view"));
    EXPECT_TRUE(alert->message().isEmpty());
    EXPECT_EQ(alert->field()->placeholderText(), QStringLiteral("Name"));
    EXPECT_EQ(alert->cancelButton()->text(), QStringLiteral("Cancel"));
    // Both spies are connected before the alert opens, so no signal can slip by unseen.
    QSignalSpy edits(alert.data(), &TextFieldAlert::textEdited);
    QSignalSpy finished(alert.data(), &QDialog::finished);
    alert->open();
    // Opening selects the initial text, which is what makes the keys below replace it.
    EXPECT_EQ(alert->field()->selectedText(), QStringLiteral("Groceries"));
    // The whole text is selected: typing replaces it, spaces kept.
    QTest::keyClicks(alert->field(), QStringLiteral(" Food "));
    EXPECT_EQ(alert->text(), QStringLiteral(" Food "));
    // " Food " has six characters with its two spaces, and each key gives one signal. The alert
    // passes the spaces on; trimming is left to the rename that receives the text.
    EXPECT_EQ(edits.count(), 6);
    EXPECT_EQ(edits.last().at(0).toString(), QStringLiteral(" Food "));
    each.close(*alert);
    // Exactly one signal: an ending that was reported twice could run the caller's handler twice.
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.first().at(0).toInt(), each.result);
    // It deletes itself once closed.
    ASSERT_TRUE(testing::spinUntil([&] { return alert.isNull(); }));
  }
}

}  // namespace
}  // namespace analysis_saved_views_test
}  // namespace coffer
