// The spaces section offscreen over live encrypted spaces: its rows and
// menus, names refused or stored, a new space opened at once, opening and
// deleting spaces through the space list, and its failure alert.
#include "app/settings/spaces_section.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <filesystem>
#include <memory>

#include "app/accounts/account_screens_internal.h"
#include "app/kit/alert_box.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/popup_menu.h"
#include "app/kit/row_button.h"
#include "app/kit/text_field_alert.h"
#include "app/model/coffer_store.h"
#include "app/model/space_book_model.h"
#include "app/support/thread_handoff.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/waiting.h"
#include "services/spaces/space_book.h"

namespace coffer {
namespace spaces_section_test {
namespace {

namespace fs = std::filesystem;
using testing::spinUntil;
using testing::waitFor;

// A fixed id lets the tests work out this space's folder and compare it with the current id on
// disk.
const Uuid kWork = Uuid::parse("0B5A3C1E-7D44-4E43-9B8A-2E6F0D1C9A11").value();

class SpacesSectionTest : public testing::LiveStoreTest {
 protected:
  // Order matters: the list is written to disk before bootstrap, so the store opens the list's
  // current space, and the book is made afterwards from the same folder. Each test passes its own
  // list, which is why this is not SetUp.
  void start(SpaceList list) {
    SpaceBook::write(places.dataHome, list);
    waitFor(store->bootstrap());
    ASSERT_TRUE(store->environment());
    book = std::make_shared<SpaceBook>(places.dataHome);
    spaces = std::make_unique<SpaceBookModel>(book);
    form = std::make_unique<kit::Form>();
    // Nothing here deletes the section; the pointer is only borrowed, and a test that replaces the
    // form makes a new section with it.
    section = new SpacesSection(*form, *store, *spaces);
    kit::formChrome(form.get());
    form->resize(560, 700);
    form->show();
  }
  // The form goes first, because its section uses the store and the space model. The global pool
  // is then drained before the model is dropped, and the store's own pool before the base class
  // tears down.
  void TearDown() override {
    form.reset();
    waitForPool(*QThreadPool::globalInstance());
    spaces.reset();
    if (store) waitForPool(store->pool());
    LiveStoreTest::TearDown();
  }
  std::vector<QString> names() const {
    std::vector<QString> found;
    for (const auto& row : section->rows()) found.push_back(row.name->text());
    return found;
  }
  // Types `name` into a prompt opened for `space` and confirms it.
  QFuture<void> name(std::optional<LedgerSpace> space, const QString& typed) {
    // Passing no space names a new one. The prompt's text is committed directly instead of through
    // its button, which gives the caller a future to wait for. The null check is an EXPECT because
    // gtest's ASSERT cannot be used in a function that returns a value.
    section->startNaming(space);
    EXPECT_NE(section->namePrompt(), nullptr);
    section->namePrompt()->field()->setText(typed);
    return section->commitName(section->namePrompt()->text());
  }
  // Reads the list from disk afresh, so a change held only by the book in memory would not pass.
  Uuid currentOnDisk() const { return SpaceBook::loadSpaces(places.dataHome).current(); }

  std::shared_ptr<SpaceBook> book;
  std::unique_ptr<SpaceBookModel> spaces;
  std::unique_ptr<kit::Form> form;
  SpacesSection* section = nullptr;
};

TEST_F(SpacesSectionTest, OneSpaceShowsItsMarkNoOpenAndOnlyRename) {
  start(SpaceList({{LedgerSpace::defaultID(), std::nullopt}}, LedgerSpace::defaultID()));
  ASSERT_EQ(section->rows().size(), 1u);
  const auto& row = section->rows().front();
  EXPECT_TRUE(row.isCurrent);
  EXPECT_EQ(row.mark->symbol(), "checkmark.circle.fill");
  EXPECT_EQ(row.open, nullptr);
  EXPECT_EQ(row.name->text(), QStringLiteral("Personal"));
  // A lone space offers no Delete, since one space must remain.
  EXPECT_EQ(section->menuTitles(row.space), std::vector<QString>{QStringLiteral("Rename")});
  EXPECT_EQ(row.menu->accessibleName(), QStringLiteral("More for Personal"));
  EXPECT_TRUE(section->section()->isVisible());
  // Renaming the unnamed default space starts from an empty field.
  section->startNaming(row.space);
  EXPECT_TRUE(section->namePrompt()->text().isEmpty());
  section->namePrompt()->reject();
}

TEST_F(SpacesSectionTest, NamesAreTrimmedAndAClashOrAnEmptyNameIsRefused) {
  start(SpaceList({{LedgerSpace::defaultID(), std::string("Home")}, {kWork, "Café"}},
                  LedgerSpace::defaultID()));
  // A copy, not a reference into rows(), because the rows may be built again when the list
  // changes.
  const LedgerSpace home = section->rows().front().space;
  // The clash check ignores case and accents, so cafe meets Café. Spaces and a line break are
  // trimmed before the test for an empty name, so the second entry has nothing left.
  const std::vector<std::pair<QString, QString>> refused = {
      {QStringLiteral("cafe"), QStringLiteral("There is already a space with that name.")},
      {QStringLiteral("  \n "), QStringLiteral("A space needs a name.")}};
  for (const auto& [typed, sentence] : refused) {
    waitFor(name(home, typed));
    ASSERT_TRUE(section->problem().has_value()) << typed.toStdString();
    EXPECT_EQ(*section->problem(), sentence);
    ASSERT_NE(section->problemAlert(), nullptr);
    section->problemAlert()->reject();
    // Closing the alert clears the problem, so the next turn of the loop cannot pass on a sentence
    // left from this one.
    EXPECT_FALSE(section->problem().has_value());
  }
  EXPECT_EQ(names(), (std::vector<QString>{"Home", "Café"}));
  // Its own name in another case is accepted, trimmed, and written.
  waitFor(name(home, QStringLiteral("  home\n")));
  // The space being renamed is left out of the clash check; otherwise home would collide with its
  // own Home.
  EXPECT_FALSE(section->problem().has_value());
  ASSERT_TRUE(spinUntil([&] { return names().front() == QStringLiteral("home"); }));
  EXPECT_EQ(SpaceBook::loadSpaces(places.dataHome).spaces().front().name, "home");
}

TEST_F(SpacesSectionTest, ANewSpaceGoesLastAndIsOpenedAtOnce) {
  start(SpaceList({{LedgerSpace::defaultID(), std::string("Home")}}, LedgerSpace::defaultID()));
  // The writer handle tells one open database from another. A different one afterwards shows that
  // the store moved to the new space's ledger and did not only move the mark.
  const auto before = store->environment()->database.writerHandle();
  section->newButton()->click();
  ASSERT_NE(section->namePrompt(), nullptr);
  EXPECT_TRUE(section->namePrompt()->text().isEmpty());
  section->namePrompt()->field()->setText(QStringLiteral("Work"));
  section->namePrompt()->confirmButton()->click();
  ASSERT_TRUE(spinUntil([&] { return !spaces->isSwitching() && section->rows().size() == 2; }));
  ASSERT_TRUE(spinUntil([&] { return section->rows().back().isCurrent; }));
  EXPECT_EQ(names(), (std::vector<QString>{"Home", "Work"}));
  EXPECT_NE(section->rows().front().open, nullptr);
  EXPECT_EQ(section->rows().back().open, nullptr);
  EXPECT_EQ(currentOnDisk(), section->rows().back().space.id);
  ASSERT_TRUE(store->environment());
  EXPECT_NE(store->environment()->database.writerHandle(), before);
  EXPECT_EQ(section->menuTitles(section->rows().front().space).size(), 2u);
}

TEST_F(SpacesSectionTest, OpeningAndDeletingGoThroughTheListAndTheLedger) {
  start(SpaceList({{LedgerSpace::defaultID(), std::string("Home")}, {kWork, "Work"}},
                  LedgerSpace::defaultID()));
  ASSERT_NE(section->rows().back().open, nullptr);
  section->rows().back().open->click();
  ASSERT_TRUE(spinUntil([&] { return !spaces->isSwitching() && book->list().current() == kWork; }));
  ASSERT_TRUE(spinUntil([&] { return section->rows().back().isCurrent; }));
  EXPECT_EQ(currentOnDisk(), kWork);
  const fs::path workFolder = SpaceBook::spaceFolder(places.dataHome, kWork);
  EXPECT_TRUE(fs::exists(workFolder));

  // Deleting the open space opens the default one and removes its folder.
  section->askDelete(section->rows().back().space);
  ASSERT_NE(section->deleteConfirmation(), nullptr);
  EXPECT_EQ(section->deleteConfirmation()->title(), QStringLiteral("Delete this space?"));
  section->deleteConfirmation()->deleteButton()->click();
  ASSERT_TRUE(spinUntil([&] { return !spaces->isSwitching() && section->rows().size() == 1; }));
  EXPECT_EQ(book->list().current(), LedgerSpace::defaultID());
  EXPECT_FALSE(fs::exists(workFolder));
  EXPECT_FALSE(section->problem().has_value());
  ASSERT_TRUE(store->environment());
}

TEST_F(SpacesSectionTest, TheLastSpaceCannotBeDeleted) {
  start(SpaceList({{LedgerSpace::defaultID(), std::string("Home")}}, LedgerSpace::defaultID()));
  // Called directly, because the menu of a lone space offers no Delete. The refusal therefore
  // comes after the confirmation, and the ledger file must still be there.
  section->askDelete(section->rows().front().space);
  section->deleteConfirmation()->deleteButton()->click();
  ASSERT_TRUE(spinUntil([&] { return section->problem().has_value(); }));
  EXPECT_EQ(*section->problem(), QStringLiteral("The last space cannot be deleted."));
  EXPECT_TRUE(fs::exists(appFolder() / "coffer.sqlite"));
  section->problemAlert()->reject();
}

// New space, then the example from its welcome screen: the section stays,
// says how to go back and offers every space; a restart over the example
// offers them too, and opening one leaves the example for good.
TEST_F(SpacesSectionTest, FromTheExampleEverySpaceLeadsBackAndARestartDoesNotTrap) {
  start(SpaceList({{LedgerSpace::defaultID(), std::string("Home")}}, LedgerSpace::defaultID()));
  seedLedger();
  // One transaction makes the home ledger recognisable: later a row count of 1 tells it from the
  // empty new space.
  addTransaction(-4200);
  waitFor(name(std::nullopt, QStringLiteral("Work")));
  ASSERT_TRUE(spinUntil([&] { return !spaces->isSwitching() && section->rows().size() == 2; }));
  ASSERT_TRUE(spinUntil([&] { return store->isFresh(); }));
  EXPECT_FALSE(section->exampleNote()->isVisible());
  // "See an example", as the welcome screen does it.
  defaults.setFlag("exampleLedger", true);
  waitFor(store->reopenAfterExampleChange());
  ASSERT_TRUE(store->isShowingExample());
  EXPECT_TRUE(section->section()->isVisible());
  EXPECT_TRUE(section->exampleNote()->isVisible());
  // The sections governed by this call step aside over the example, but the spaces section stays,
  // being the way back.
  EXPECT_FALSE(showsSpaceSections(*store));
  for (const auto& row : section->rows()) {
    // No space counts as open while the example is shown, so each row has its open button, the
    // last opened one included.
    EXPECT_FALSE(row.isCurrent);
    EXPECT_NE(row.open, nullptr);
  }

  // A restart opens the example again, and the section is there over it.
  form.reset();
  settleAndClose();
  // Only the store is made anew; the book and its model are kept. The example flag is still set in
  // the defaults, so bootstrap opens the example again.
  store = makeStore();
  waitFor(store->bootstrap());
  ASSERT_TRUE(store->isShowingExample());
  form = std::make_unique<kit::Form>();
  section = new SpacesSection(*form, *store, *spaces);
  kit::formChrome(form.get());
  form->show();
  ASSERT_TRUE(section->section()->isVisible());
  ASSERT_EQ(names(), (std::vector<QString>{"Home", "Work"}));
  ASSERT_NE(section->rows().front().open, nullptr);
  section->rows().front().open->click();
  // Three things must hold together: the switch has ended, the example is closed, and the one row
  // is the transaction added at the start.
  ASSERT_TRUE(spinUntil([&] {
    return !spaces->isSwitching() && !store->isShowingExample() && store->allRows().size() == 1;
  }));
  EXPECT_EQ(currentOnDisk(), LedgerSpace::defaultID());
  // With the flag cleared, the next start opens the space and not the example.
  EXPECT_FALSE(defaults.flag("exampleLedger"));
  EXPECT_FALSE(section->exampleNote()->isVisible());
  EXPECT_TRUE(section->rows().front().isCurrent);
  EXPECT_EQ(section->rows().back().space.name, "Work");
  EXPECT_NE(section->rows().back().open, nullptr);

  // Over the example, opening the space it was entered from leaves it too.
  defaults.setFlag("exampleLedger", true);
  waitFor(store->reopenAfterExampleChange());
  ASSERT_TRUE(store->isShowingExample());
  // This space is already the current one on disk, yet opening it must not be skipped as nothing
  // to do: the example has to be left and the space's own ledger opened again.
  waitFor(section->open(section->rows().front().space));
  ASSERT_TRUE(spinUntil([&] { return !store->isShowingExample(); }));
  EXPECT_EQ(store->allRows().size(), 1u);
  EXPECT_FALSE(defaults.flag("exampleLedger"));
}

TEST_F(SpacesSectionTest, WithoutAnOpenLedgerTheSectionStandsAside) {
  start(SpaceList({{LedgerSpace::defaultID(), std::string("Home")}}, LedgerSpace::defaultID()));
  settleAndClose();
  store = makeStore();
  // Lives on the stack and so ends before TearDown drops the form it was added to.
  SpacesSection closed(*form, *store, *spaces);
  EXPECT_FALSE(closed.section()->isVisible());
  EXPECT_FALSE(showsSpaceSections(*store));
}

}  // namespace
}  // namespace spaces_section_test
}  // namespace coffer
