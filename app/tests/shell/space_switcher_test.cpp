/*
 * Checks the space switcher at two depths. One fixture hands it a list and an environment of the
 * test's making, to see when it shows, what its menu holds and how managing spaces opens the
 * settings; the other switches between ledgers in a data folder. In both, a click on the button
 * gives the menu to a presenter that records it and can trigger an item. A switch goes on after
 * the click returns, so those tests spin the event loop until it ends before they read the store,
 * the label and the list on disk.
 */
#include "app/shell/space_switcher.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QThreadPool>
#include <filesystem>

#include "app/kit/glass.h"
#include "app/model/space_book_model.h"
#include "app/shell/write_failure_alert.h"
#include "app/support/thread_handoff.h"
#include "app/tests/support/live_space_fixture.h"
#include "core/support/app_language.h"
#include "services/spaces/space_book.h"

namespace coffer {
namespace space_switcher_test {
namespace {

namespace fs = std::filesystem;
using testing::spinUntil;
using testing::waitFor;

// Fixed ids, so that the same space can be named in a list, in a folder path and in an
// expectation. A text that failed to parse would throw here, before any test runs.
const Uuid kWork = Uuid::parse("0B5A3C1E-7D44-4E43-9B8A-2E6F0D1C9A11").value();
const Uuid kOld = Uuid::parse("6C0D2B9F-1A3E-4F5D-8C7B-9E8D7C6B5A40").value();

// Picks the given item (separators count) of each menu it shows.
class PickingPresenter final : public kit::MenuPresenter {
 public:
  // An index into the menu's actions, separators included: with two spaces, 0 and 1 are the
  // spaces, 2 the separator and 3 the command to manage them. Unset, the menu is just recorded.
  std::optional<int> pick;
  std::vector<QString> shown;
  std::vector<bool> icons;

  void present(QMenu& menu, const kit::MenuPlacement&) override {
    // Cleared first, so the lists describe the latest menu alone.
    shown.clear();
    icons.clear();
    for (QAction* action : menu.actions()) {
      shown.push_back(action->isSeparator() ? QStringLiteral("—") : action->text());
      icons.push_back(!action->icon().isNull());
    }
    // Runs the action before present() returns, so whatever it starts has begun by the time
    // click() returns. The index must lie within the menu.
    if (pick) menu.actions().at(*pick)->trigger();
  }
};

struct EntryShape {
  std::string title;
  std::string symbol;
};

// Flattens the entries into plain pairs that can be compared. A kind the switcher should not use
// becomes "?", which fails a comparison instead of throwing.
std::vector<EntryShape> shapes(const std::vector<kit::MenuEntry>& entries) {
  std::vector<EntryShape> out;
  for (const kit::MenuEntry& entry : entries) {
    if (const auto* command = std::get_if<kit::MenuCommand>(&entry)) {
      out.push_back({command->title.toStdString(), command->symbol});
    } else if (std::holds_alternative<kit::MenuSeparator>(entry)) {
      out.push_back({"—", ""});
    } else {
      out.push_back({"?", ""});
    }
  }
  return out;
}

// A switcher over a book in a folder of its own and a store whose
// environment the test installs; nothing is switched.
class SpaceSwitcherTest : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }
  // One test goes over to Spanish; English is put back for whatever runs next.
  void TearDown() override { publishLanguage(AppLanguage::english); }

  void list(std::vector<LedgerSpace> spaces, Uuid current) {
    book->setList(SpaceList(std::move(spaces), current));
    // Lets a queued notice of the change arrive before the caller reads the switcher.
    QCoreApplication::processEvents();
  }
  // Varies just what decides whether the switcher shows: whether the ledger is on disk.
  AppEnvironment environment(bool onDisk) {
    return AppEnvironment(space.database, CurrencyCode::eur(), onDisk, std::nullopt);
  }

  testing::TempFolder folder;
  testing::TestSpace space;
  std::shared_ptr<SpaceBook> book = std::make_shared<SpaceBook>(fs::path(folder.file("data")));
  SpaceBookModel spaces{book};
  CofferStore store{std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr};
  int opened = 0;
  UserDefaults defaults{fs::path(folder.file("defaults.json"))};
  // Declared last because it is built from the store, the model and the defaults, and so it is
  // destroyed before them.
  SpaceSwitcher switcher{store, spaces, &defaults, [this] { ++opened; }};
};

TEST_F(SpaceSwitcherTest, ItShowsOnlyWithTwoSpacesOrMoreAndALedgerOnDisk) {
  const SpaceList one({{LedgerSpace::defaultID(), std::string("Home")}}, LedgerSpace::defaultID());
  const SpaceList two({{LedgerSpace::defaultID(), std::string("Home")}, {kWork, "Work"}},
                      LedgerSpace::defaultID());
  // Both conditions must hold: one space on disk, two spaces off disk and two without an
  // environment each give false.
  EXPECT_FALSE(SpaceSwitcher::showsFor(one, environment(true)));
  EXPECT_TRUE(SpaceSwitcher::showsFor(two, environment(true)));
  EXPECT_FALSE(SpaceSwitcher::showsFor(two, environment(false)));
  EXPECT_FALSE(SpaceSwitcher::showsFor(two, std::nullopt));

  // The widget follows the list and the store's environment as they change.
  QWidget bar;
  auto* row = new QHBoxLayout(&bar);
  auto* brand = new QLabel(QStringLiteral("Tallyfern"));
  auto* centre = new QLabel(QStringLiteral("Centre"));
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addWidget(brand);
  // Adding it to the layout makes `bar` its parent, and `bar` would delete it at the end of the
  // test. The checks from here on do not stop the test, so the step that takes it out again is
  // always reached.
  row->addWidget(&switcher);
  row->addWidget(centre);
  row->addStretch();
  bar.show();
  // right() is the last pixel inside the label, hence the + 1; 8 is the row's spacing. A brand 60
  // wide at x 0 has right() 59, so the centre belongs at 68. A hidden switcher must take neither
  // width nor a second gap. The layout is activated first because it is otherwise worked out
  // later.
  const auto followsBrand = [&] {
    bar.layout()->activate();
    return centre->x() == brand->geometry().right() + 1 + 8;
  };
  list(two.spaces(), two.current());
  // Two spaces are listed, but the store has no environment yet. isHidden() tells the widget's own
  // state, whatever its parents do.
  EXPECT_TRUE(switcher.isHidden());
  EXPECT_TRUE(followsBrand());
  store.setEnvironment(environment(true));
  EXPECT_FALSE(switcher.isHidden());
  EXPECT_EQ(switcher.label(), QStringLiteral("Home"));
  EXPECT_FALSE(followsBrand());
  store.setEnvironment(environment(false));
  EXPECT_TRUE(switcher.isHidden());
  EXPECT_TRUE(followsBrand());
  store.setEnvironment(environment(true));
  // The environment stays on disk here, so it is the shorter list alone that hides the switcher.
  list(one.spaces(), one.current());
  EXPECT_TRUE(switcher.isHidden());
  list({{LedgerSpace::defaultID(), std::string("Home")}, {kWork, "Office"}}, kWork);
  EXPECT_FALSE(switcher.isHidden());
  EXPECT_EQ(switcher.label(), QStringLiteral("Office"));
  EXPECT_EQ(switcher.button()->accessibleName(), QStringLiteral("Office"));
  EXPECT_EQ(switcher.button()->toolTip(), QStringLiteral("Change space"));
  // The bar does not own the fixture's switcher.
  switcher.setParent(nullptr);
}

TEST_F(SpaceSwitcherTest, TheMenuListsTheSpacesInOrderTheCurrentCheckedThenManageSpaces) {
  store.setEnvironment(environment(true));
  // Two spaces have no name of their own: the default one is then called "Personal" and another
  // one "Recovered space". The order given is kept, although the current space comes last.
  list({{kWork, "Work & play"}, {LedgerSpace::defaultID(), std::nullopt}, {kOld, std::nullopt}},
       kOld);
  const std::vector<EntryShape> expected = {{"Work & play", ""},
                                            {"Personal", ""},
                                            {"Recovered space", "checkmark"},
                                            {"—", ""},
                                            {"Manage spaces…", ""}};
  const std::vector<EntryShape> got = shapes(switcher.entries());
  // Stops the test on a wrong count, as the loop indexes both lists by the same number.
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].title, expected[i].title);
    EXPECT_EQ(got[i].symbol, expected[i].symbol);
  }
  EXPECT_EQ(switcher.label(), QStringLiteral("Recovered space"));

  // The menu as shown: ampersands kept, only the current space marked.
  PickingPresenter presenter;
  switcher.button()->setPresenter(presenter);
  switcher.button()->click();
  // Qt takes a single ampersand in an action's text as the mark of a shortcut letter, so it must
  // be doubled to be drawn as one.
  EXPECT_EQ(presenter.shown,
            (std::vector<QString>{QStringLiteral("Work && play"), QStringLiteral("Personal"),
                                  QStringLiteral("Recovered space"), QStringLiteral("—"),
                                  QStringLiteral("Manage spaces…")}));
  EXPECT_EQ(presenter.icons, (std::vector<bool>{false, false, true, false, false}));

  publishLanguage(AppLanguage::spanish);
  list({{LedgerSpace::defaultID(), std::nullopt}, {kOld, std::nullopt}}, LedgerSpace::defaultID());
  // "Personal" is the same word in both languages, so the two checks below are the ones that show
  // the change of language.
  EXPECT_EQ(switcher.label(), QStringLiteral("Personal"));
  EXPECT_EQ(shapes(switcher.entries())[1].title, "Espacio recuperado");
  EXPECT_EQ(shapes(switcher.entries())[3].title, "Gestionar espacios…");
}

TEST_F(SpaceSwitcherTest, ManageSpacesOpensTheSettingsOnTheGeneralPane) {
  store.setEnvironment(environment(true));
  list({{LedgerSpace::defaultID(), std::string("Home")}, {kWork, "Work"}}, kWork);
  // Starts on another pane, so "general" can come only from the command.
  defaults.setText("settingsPane", "notifications");
  PickingPresenter presenter;
  // Home is 0, Work 1, the separator 2 and the command 3.
  presenter.pick = 3;
  switcher.button()->setPresenter(presenter);
  switcher.button()->click();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(defaults.text("settingsPane"), "general");
  // A second object reads the file, which shows that the choice was saved and not merely held in
  // memory.
  EXPECT_EQ(UserDefaults(defaults.file()).text("settingsPane"), "general");
  EXPECT_EQ(book->list().current(), kWork);
}

// Two real spaces: "Home" (the default, with an account) and "Work", the
// app model bootstrapped on Home.
class SpaceSwitching : public testing::LiveStoreTest {
 protected:
  void SetUp() override {
    // A failed assertion in the base setup leaves only that function; this carries the stop over
    // to here.
    ASSERT_NO_FATAL_FAILURE(LiveStoreTest::SetUp());
    // Written before the bootstrap, so both spaces are already listed when the store opens.
    SpaceBook::write(places.dataHome,
                     SpaceList({{LedgerSpace::defaultID(), std::string("Home")}, {kWork, "Work"}},
                               LedgerSpace::defaultID()));
    waitFor(store->bootstrap());
    ASSERT_TRUE(store->environment());
    seedLedger();
    // The seeded account reaches the store through its observation, some time after the write.
    ASSERT_TRUE(spinUntil([&] { return store->accounts().size() == 1; }));
    book = std::make_shared<SpaceBook>(places.dataHome);
    spaces = std::make_unique<SpaceBookModel>(book);
    switcher = std::make_unique<SpaceSwitcher>(*store, *spaces, &defaults, [] {});
    switcher->button()->setPresenter(presenter);
    switcher->show();
  }
  void TearDown() override {
    // The switcher refers to the model and the store, so it goes first, then the model, then what
    // the base fixture owns.
    switcher.reset();
    spaces.reset();
    LiveStoreTest::TearDown();
  }

  // Chooses the n-th space from the menu and waits for the switch to end.
  void choose(int index) {
    presenter.pick = index;
    switcher->button()->click();
    // A failure here leaves choose() but not the test that called it, so callers check the outcome
    // again.
    ASSERT_TRUE(spinUntil([&] { return !spaces->isSwitching(); }));
    QCoreApplication::processEvents();
  }
  // Home is known by its seeded account. The id is compared too, since a count of one could come
  // from another ledger.
  bool onHome() const {
    return store->accounts().size() == 1 && store->accounts().front().id == account.id;
  }
  // Reads the saved list afresh, so that it can be held against the one the book keeps in memory.
  Uuid currentOnDisk() const { return SpaceBook::loadSpaces(places.dataHome).current(); }

  PickingPresenter presenter;
  std::shared_ptr<SpaceBook> book;
  std::unique_ptr<SpaceBookModel> spaces;
  std::unique_ptr<SpaceSwitcher> switcher;
};

TEST_F(SpaceSwitching, ChoosingASpaceReopensTheStoreOnItsLedgerWithTheButtonOffMeanwhile) {
  EXPECT_EQ(switcher->label(), QStringLiteral("Home"));
  presenter.pick = 1;
  switcher->button()->click();
  // The switch is still going when click() returns. The button is off for that time, so a second
  // one cannot be started from it.
  EXPECT_TRUE(spaces->isSwitching());
  EXPECT_FALSE(switcher->button()->isEnabled());
  ASSERT_TRUE(spinUntil([&] { return !spaces->isSwitching(); }));
  // The label is waited for separately, as it may follow the end of the switch by a turn of the
  // event loop.
  ASSERT_TRUE(spinUntil([&] { return switcher->label() == QStringLiteral("Work"); }));
  EXPECT_TRUE(switcher->button()->isEnabled());
  EXPECT_EQ(book->list().current(), kWork);
  EXPECT_EQ(currentOnDisk(), kWork);
  EXPECT_TRUE(store->accounts().empty());
  EXPECT_TRUE(store->isObserving());
  EXPECT_EQ(switcher->alert(), nullptr);
  EXPECT_EQ(shapes(switcher->entries())[1].symbol, "checkmark");

  // The current space again: nothing is reopened.
  const auto handle = store->environment()->database.writerHandle();
  // With the writer handle taken above, this pins the open database: a reopening would show as a
  // change in one of the two.
  const std::int64_t generation = store->generation();
  presenter.pick = 1;
  switcher->button()->click();
  EXPECT_FALSE(spaces->isSwitching());
  QCoreApplication::processEvents();
  EXPECT_EQ(store->environment()->database.writerHandle(), handle);
  EXPECT_EQ(store->generation(), generation);
  EXPECT_EQ(switcher->problem(), std::nullopt);

  // Going back shows that the switch works both ways and that Home's ledger kept its account.
  choose(0);
  ASSERT_TRUE(spinUntil([&] { return onHome(); }));
  EXPECT_EQ(switcher->label(), QStringLiteral("Home"));
  EXPECT_EQ(currentOnDisk(), LedgerSpace::defaultID());
}

TEST_F(SpaceSwitching, AFailedSwitchShowsTheAlertOverTheSpaceThatIsCurrentAgain) {
  // Work's ledger cannot be opened: a folder stands where its file goes.
  const fs::path ledger = SpaceBook::spaceFolder(places.dataHome, kWork) / "coffer.sqlite";
  // Also makes the space's own folder. SQLite cannot open a directory as a database, so the switch
  // fails when it opens the ledger.
  fs::create_directories(ledger);
  presenter.pick = 1;
  switcher->button()->click();
  ASSERT_TRUE(spinUntil([&] { return switcher->alert() != nullptr; }));
  // By the time the alert shows, the switch must be over, with the earlier space open again.
  EXPECT_FALSE(spaces->isSwitching());
  WriteFailureAlertBox* alert = switcher->alert();
  EXPECT_EQ(alert->title(), QStringLiteral("Spaces"));
  EXPECT_EQ(alert->message(), QStringLiteral("The space could not be changed."));
  EXPECT_EQ(switcher->problem(), QStringLiteral("The space could not be changed."));
  // What shows is the space open again, in memory, on disk and in the store.
  QCoreApplication::processEvents();
  EXPECT_EQ(switcher->label(), QStringLiteral("Home"));
  EXPECT_EQ(shapes(switcher->entries())[0].symbol, "checkmark");
  EXPECT_TRUE(switcher->button()->isEnabled());
  EXPECT_FALSE(switcher->isHidden());
  EXPECT_EQ(book->list().current(), LedgerSpace::defaultID());
  EXPECT_EQ(currentOnDisk(), LedgerSpace::defaultID());
  EXPECT_TRUE(onHome());
  EXPECT_TRUE(store->isObserving());
  // A write that turns up in the rows proves that the reopened store can both save and observe.
  addTransaction(-1250);
  EXPECT_TRUE(spinUntil([&] { return store->allRows().size() == 1; }));

  QTest::mouseClick(alert->okButton(), Qt::LeftButton);
  // Accepting the alert clears the stored problem along with it.
  EXPECT_EQ(switcher->alert(), nullptr);
  EXPECT_EQ(switcher->problem(), std::nullopt);

  // With the obstacle gone the same switch succeeds, so the failure left nothing behind that
  // blocks the space.
  fs::remove_all(ledger);
  choose(1);
  ASSERT_TRUE(spinUntil([&] { return switcher->label() == QStringLiteral("Work"); }));
  EXPECT_TRUE(store->accounts().empty());
  EXPECT_EQ(switcher->alert(), nullptr);
  EXPECT_EQ(switcher->problem(), std::nullopt);
}

TEST_F(SpaceSwitching, ASwitchThatOutlivesTheSpacesModelEndsOnTheEarlierSpaceWithoutHanging) {
  // Goes before the model it refers to.
  switcher.reset();
  spaces->switchTo({kWork, std::string("Work")}, *store);
  // The model is destroyed straight after the switch was started, without waiting for the worker.
  spaces.reset();
  // The worker no longer reaches the user-interface thread: it cannot
  // reopen, so it writes Home back and ends.
  ASSERT_TRUE(waitForPool(*QThreadPool::globalInstance(), 5000));
  EXPECT_EQ(book->list().current(), LedgerSpace::defaultID());
  EXPECT_EQ(currentOnDisk(), LedgerSpace::defaultID());
  // Anything the worker left queued is delivered now, to show that it neither needs the destroyed
  // model nor moves the store off Home.
  QCoreApplication::processEvents();
  EXPECT_TRUE(onHome());
}

}  // namespace
}  // namespace space_switcher_test
}  // namespace coffer
