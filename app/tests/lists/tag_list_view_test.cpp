/*
 * Drives the tag list and its editor sheet over a real store: the rows with their use counts,
 * renaming, joining two tags, failed writes, deletion and cancel. The fixture seeds transactions
 * and tags straight through the space and its repository, so tests that open an editor reload the
 * store first. Outcomes are checked on the widgets and again in the repository, since a sheet that
 * has closed says nothing about what was stored.
 */
#include "app/lists/tag_list_view.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "app/accounts/account_screens_internal.h"
#include "app/accounts/color_index_picker.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/tests/lists/list_fixture.h"
#include "app/tests/support/failing_repositories.h"
#include "app/tests/support/model_watch.h"
#include "app/tests/support/pool_hold.h"

namespace coffer {
namespace tag_list_view_test {
namespace {

using testing::spinUntil;
using testing::waitFor;

class TagListViewTest : public testing::ListScreenTest {
 protected:
  // A transaction on Food carrying `names`.
  Uuid tagged(std::vector<std::string> names, bool trashed = false) {
    // The transaction is seeded before its tags are set, because setTags attaches them by the
    // transaction's id. Names not known yet become tags there, also for a trashed transaction.
    LedgerTransaction t =
        testing::makeCategorised(account.id, food.id, -1250, CalendarDate{2026, 3, 1});
    s.space.write([&](Connection& db) { testing::seedTransaction(db, t, {.trashed = trashed}); });
    s.environment.tags->setTags(names, t.id);
    return t.id;
  }
  // Compares names exactly, unlike the store's own rule, so "Trip" and "TRIP" differ here. A
  // missing name is recorded with ADD_FAILURE and an empty tag returned, because a fatal assertion
  // cannot be used in a function that returns a value.
  Tag tagNamed(const std::string& name) {
    for (const Tag& tag : s.environment.tags->tags()) {
      if (tag.name == name) return tag;
    }
    ADD_FAILURE() << "no tag " << name;
    return {};
  }
  TagListView* make() {
    list = new TagListView(s.store, &window);
    // The size and show() give the rows real geometry, which the click through visualRect needs.
    list->resize(500, 600);
    list->show();
    return list;
  }
  TagEditorView* openEditor(const Tag& tag, std::int64_t uses = 0) {
    host = presentTagEditor(&window, s.store, tag, uses);
    // The cast is unchecked and relies on presentTagEditor putting a TagEditorView into the sheet.
    return static_cast<TagEditorView*>(host->content());
  }
  std::vector<std::string> tagsOf(const Uuid& transaction) {
    std::vector<std::string> names;
    auto byTransaction = s.environment.tags->tagsByTransaction({transaction});
    // A transaction without tags has no entry to find; the subscript then yields an empty list, so
    // the result is empty too.
    for (const Tag& tag : byTransaction[transaction]) names.push_back(tag.name);
    return names;
  }
  // True for a sheet that is hidden as well as for one already destroyed, which the QPointer turns
  // to null. It is also true before openEditor has run, so it means something only after that.
  bool closed() const { return host.isNull() || !host->isVisible(); }

  Category food = category("Food");
  TagListView* list = nullptr;
  QPointer<kit::SheetHost> host;
};

TEST_F(TagListViewTest, WithoutTagsOnlyTheNoteIsShown) {
  observe();
  make();
  // isVisibleTo asks about the widget relative to the list, so the answer does not hang on the
  // window being on screen.
  EXPECT_TRUE(list->emptyNote()->isVisibleTo(list));
  EXPECT_EQ(list->emptyNote()->text(),
            QStringLiteral("No tags yet. Type them on a transaction, separated by commas."));
  EXPECT_FALSE(list->rows()->isVisibleTo(list));
}

TEST_F(TagListViewTest, CountsReadZeroUntilAnsweredAndFollowTheRevision) {
  tagged({"Trip", "Work"});
  tagged({"Trip"});
  tagged({"Work", "Gift"}, true);
  observe();
  // The pool is held before the list is built. Otherwise the counts could arrive before the first
  // look at the rows, and the check for zeros would depend on timing.
  testing::PoolHold hold(s.store.pool());
  make();
  testing::ModelWatch watch(*list->rows()->model());
  // Gift has a row although only a trashed transaction carries it: the tags decide the rows, the
  // live transactions only the counts.
  ASSERT_EQ(list->rows()->rows().size(), 3u);
  EXPECT_FALSE(list->hasCounts());
  for (const TagRows::Row& row : list->rows()->rows())
    EXPECT_EQ(row.uses, 0) << row.name.toStdString();
  hold.release();
  ASSERT_TRUE(spinUntil([&] { return list->hasCounts(); }));
  std::vector<std::pair<std::string, std::int64_t>> counts;
  for (const TagRows::Row& row : list->rows()->rows())
    counts.emplace_back(row.name.toStdString(), row.uses);
  // Only a deleted transaction carries Gift.
  EXPECT_EQ(counts, (std::vector<std::pair<std::string, std::int64_t>>{
                        {"Gift", 0}, {"Trip", 2}, {"Work", 1}}));
  EXPECT_EQ(tagUsesText(2), QStringLiteral("On 2 transactions"));
  EXPECT_EQ(tagUsesText(1), QStringLiteral("On 1 transaction"));

  // No reload is called here: the list itself has to follow the write and take Gift from 0 to 1.
  tagged({"Gift"});
  ASSERT_TRUE(
      spinUntil([&] { return list->hasCounts() && list->usesOf(tagNamed("Gift").id) == 1; }));

  // Row 1 is Trip, as the rows run Gift, Trip, Work. The click goes to the viewport, which is
  // where an item view takes its mouse events.
  QTest::mouseClick(list->rows()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    list->rows()->visualRect(list->rows()->model()->index(1, 0)).center());
  auto* editor = openSheetOf<TagEditorView>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->tag().name, "Trip");
  EXPECT_EQ(editor->usesLine()->text(), QStringLiteral("On 2 transactions"));
  EXPECT_TRUE(list->openSheet()->hasChrome());
}

TEST_F(TagListViewTest, ABlankNameIsRefusedAgainAndAgainWithTheKeyboardOnIt) {
  tagged({"Trip"});
  reload();
  TagEditorView* editor = openEditor(tagNamed("Trip"));
  // Space, tab, space: the field is not empty, so the refusal has to look at the trimmed text.
  editor->nameField()->setText(QStringLiteral(" \t "));
  waitFor(editor->save());
  ASSERT_TRUE(editor->missing().has_value());
  EXPECT_EQ(editor->missing()->message, "Give it a name.");
  // The message is the same at every refusal, so the press number is what tells a second attempt
  // from the first: 1 here, 2 after the next save.
  EXPECT_EQ(editor->missing()->press, 1);
  EXPECT_EQ(editor->nameNote()->message(), QStringLiteral("Give it a name."));
  // Focus can arrive through the event loop after the save has ended, hence the spin.
  EXPECT_TRUE(spinUntil([&] { return editor->nameField()->hasFocus(); }));
  waitFor(editor->save());
  EXPECT_EQ(editor->missing()->press, 2);
  EXPECT_FALSE(closed());
  EXPECT_EQ(tagNamed("Trip").name, "Trip");
}

TEST_F(TagListViewTest, AnotherTagsNameByTheStoresRuleIsAnnouncedAndJoinedOnSave) {
  tagged({"Été"});
  // Two cases for the join: one transaction carries only the tag that will vanish, the other
  // carries both and must not end up with Été twice.
  const Uuid one = tagged({"Travel"});
  const Uuid both = tagged({"Été", "Travel"});
  reload();
  const Tag ete = tagNamed("Été");
  TagEditorView* editor = openEditor(tagNamed("Travel"), 2);
  editor->nameField()->setText(QStringLiteral("  ÉTÉ "));
  ASSERT_TRUE(editor->joinNote()->isVisibleTo(editor));
  EXPECT_EQ(editor->joinNote()->text(),
            QStringLiteral("There is already a tag called Été. Saving joins the two."));
  // The note and the write share the one rule: diacritics too.
  editor->nameField()->setText(QStringLiteral("ete"));
  EXPECT_TRUE(editor->joinNote()->isVisibleTo(editor));
  // Its own name in another case is no join.
  editor->nameField()->setText(QStringLiteral("TRAVEL"));
  EXPECT_FALSE(editor->joinNote()->isVisibleTo(editor));

  editor->nameField()->setText(QStringLiteral(" ete "));
  waitFor(editor->save());
  EXPECT_TRUE(closed());
  // The tag that was there first survives unchanged. It keeps the spelling Été although " ete "
  // was typed.
  EXPECT_EQ(s.environment.tags->tags(), (std::vector<Tag>{ete}));
  EXPECT_EQ(tagsOf(one), (std::vector<std::string>{"Été"}));
  EXPECT_EQ(tagsOf(both), (std::vector<std::string>{"Été"}));
}

TEST_F(TagListViewTest, SavingTheTagsOwnNameInAnotherCaseStoresItAsTyped) {
  tagged({"Trip"});
  reload();
  TagEditorView* editor = openEditor(tagNamed("Trip"));
  editor->nameField()->setText(QStringLiteral(" TRIP\n"));
  editor->setColorIndex(4);
  waitFor(editor->save());
  EXPECT_TRUE(closed());
  const std::vector<Tag> tags = s.environment.tags->tags();
  // Still one tag: a change of case renames it in place and neither adds a second nor joins it to
  // itself.
  ASSERT_EQ(tags.size(), 1u);
  EXPECT_EQ(tags.front().name, "TRIP");
  EXPECT_EQ(tags.front().colorIndex, 4);
}

TEST_F(TagListViewTest, AFailedSaveOrDeletionKeepsTheEditorWithWhatWasTyped) {
  tagged({"Trip"});
  reload();
  const Tag trip = tagNamed("Trip");
  // Only the copy given to the store gets the failing repository. s.environment keeps the working
  // one, through which the last check sees that the tag still exists.
  AppEnvironment environment = s.environment;
  environment.tags = std::make_shared<testing::FailingTags>();
  s.store.setEnvironment(environment);
  TagEditorView* editor = openEditor(trip);
  editor->nameField()->setText(QStringLiteral("Journey"));
  waitFor(editor->save());
  EXPECT_TRUE(s.store.writeFailure().has_value());
  EXPECT_FALSE(closed());
  EXPECT_EQ(editor->nameField()->text(), QStringLiteral("Journey"));
  EXPECT_TRUE(editor->saveButton()->isEnabled());

  // The first failure is cleared so that the one found after the deletion must be new.
  s.store.writesArea().setWriteFailure(std::nullopt);
  kit::DestructiveConfirmation* box = editor->askToDelete();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->title(), QStringLiteral("Delete this tag?"));
  box->deleteButton()->click();
  // The click only starts the deletion. The flag falls when it has ended, whether or not it
  // succeeded.
  ASSERT_TRUE(spinUntil([&] { return !editor->isDeleting(); }));
  EXPECT_TRUE(s.store.writeFailure().has_value());
  EXPECT_FALSE(closed());
  EXPECT_EQ(s.environment.tags->tags().size(), 1u);
}

TEST_F(TagListViewTest, DeletingTakesTheTagOffItsTransactionsAndCancelChangesNothing) {
  const Uuid t = tagged({"Trip", "Work"});
  reload();
  TagEditorView* editor = openEditor(tagNamed("Trip"));
  // An unsaved name is typed first, so the test shows that Cancel throws it away.
  editor->nameField()->setText(QStringLiteral("Else"));
  editor->cancelButton()->click();
  ASSERT_TRUE(spinUntil([&] { return closed(); }));
  EXPECT_EQ(tagsOf(t), (std::vector<std::string>{"Trip", "Work"}));

  // A new sheet replaces host, and the earlier editor pointer must not be used again.
  editor = openEditor(tagNamed("Trip"));
  editor->askToDelete()->deleteButton()->click();
  ASSERT_TRUE(spinUntil([&] { return closed(); }));
  EXPECT_EQ(tagsOf(t), (std::vector<std::string>{"Work"}));
  // The transaction keeps its two entries; only its link to the tag is gone.
  EXPECT_EQ(count("SELECT COUNT(*) FROM entry"), 2);
}

}  // namespace
}  // namespace tag_list_view_test
}  // namespace coffer
