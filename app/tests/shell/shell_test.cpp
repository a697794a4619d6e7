/*
 * Runs a Shell in a window over a store fixture and checks which pages it builds, what it shows
 * and what it asks of the window. Tests steer it through the shared Navigator and read the outcome
 * from the shell's page layers, tab row and search palette, while stub pages and a stub results
 * pane count how often their builders ran. Pages are built once the window is shown, so a test
 * that looks at pages calls show() first. Fades are ended by settleMotion() instead of being
 * waited for, which lets a test look just after a move and again at its end.
 */
#include "app/shell/shell.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QVBoxLayout>
#include <map>

#include "app/kit/theme.h"
#include "app/model/budget_scope.h"
#include "app/model/space_book_model.h"
#include "app/navigation/navigator.h"
#include "app/shell/library_tabs.h"
#include "app/shell/space_switcher.h"
#include "app/shell/top_bar.h"
#include "app/tests/support/store_fixture.h"
#include "core/dates/clock.h"
#include "core/support/app_language.h"
#include "platform/user_defaults.h"
#include "services/spaces/space_book.h"

namespace coffer {
namespace shell_test {
namespace {

// A page for every place: a field whose text stands for the page's own
// state, counting how often each place was built and with what.
struct CountingPages {
  // The builders capture `this`, so the object must stay where it is for as long as a page can be
  // built; a copy's builders would go on counting into the original.
  CountingPages() {
    for (const Destination place : destinationAllCases) {
      pages.add(place, [this, place](const PageObjects& objects) -> QWidget* {
        // A place that was not built has no entry until a test asks for it, and then reads 0.
        ++builds[place];
        // Overwritten by each build, so it holds what the latest page was given.
        given = objects;
        auto* view = new QWidget;
        // Made on the view, the layout also makes the view the parent of the field, so deleting
        // the view deletes both.
        auto* column = new QVBoxLayout(view);
        auto* field = new QLineEdit;
        // stateOf() finds the field by this name.
        field->setObjectName(QStringLiteral("state"));
        column->addWidget(field);
        return view;
      });
    }
  }
  PlacePages pages;
  std::map<Destination, int> builds;
  PageObjects given;
};

// A results pane recording the texts it was given.
class RecordingResults final : public SearchResultsPane {
 public:
  // Keeps a reference, so the list must outlive the pane, and what it recorded can still be read
  // after the pane is gone.
  explicit RecordingResults(std::vector<std::string>& texts) : texts_(texts) {}
  void showResultsFor(const std::string& text) override { texts_.push_back(text); }

 private:
  std::vector<std::string>& texts_;
};

// Panes from one builder share one list of texts, so a second pane would show in `built` and not
// in `texts`.
struct CountingResults {
  SearchResultsBuilder builder() {
    return [this](const SearchResultsObjects&) -> SearchResultsPane* {
      ++built;
      return new RecordingResults(texts);
    };
  }
  int built = 0;
  std::vector<std::string> texts;
};

// Needs a layer whose page is already built; gives null when the page has no field of that name.
QLineEdit* stateOf(const PageLayer* layer) {
  return layer->page()->findChild<QLineEdit*>(QStringLiteral("state"));
}

// Whether what is drawn at `point` of `widget` belongs to `over`.
bool isTopmostAt(QWidget& widget, QWidget* over, QPoint point) {
  // childAt gives the deepest visible child, so a hit on a field or label inside `over` counts
  // through isAncestorOf. Null means that no child lies there, which is not a match.
  QWidget* found = widget.childAt(point);
  return found != nullptr && (found == over || over->isAncestorOf(found));
}

// The opacity a row is drawn at: 1 without a fade of its own.
double rowOpacity(const QWidget* row) {
  // The cast gives null both without an effect and with one of another kind. A disabled effect is
  // not applied when drawing, so its opacity is ignored.
  const auto* fade = qobject_cast<const QGraphicsOpacityEffect*>(row->graphicsEffect());
  return fade != nullptr && fade->isEnabled() ? fade->opacity() : 1.0;
}

class ShellTest : public ::testing::Test {
 protected:
  ShellTest() {
    // Published before the shell is made, so its texts are English whatever the machine's
    // language.
    publishLanguage(AppLanguage::english);
    // install() makes the shell the window's central widget, and the window then owns it; the
    // fixture keeps a plain pointer and never deletes it.
    shell = new Shell(
        s.store, navigator, scope, counting.pages,
        {.openSettings = [this] { ++settingsOpened; }, .searchResults = results.builder()});
    shell->install(window);
    // Wider than the 1180 limit, so a test starts with the wide layout.
    window.resize(1240, 820);
  }
  ~ShellTest() override { publishLanguage(AppLanguage::system); }

  void show() {
    window.show();
    QApplication::processEvents();
  }
  // Goes to `place` and lets every fade end.
  void visit(Destination place) {
    navigator.go(place);
    shell->settleMotion();
    QApplication::processEvents();
  }

  testing::StoreSpace s;
  Navigator navigator;
  FixedClock clock{CalendarDate{2026, 3, 15}};
  // Built from the clock, which is therefore declared before it.
  BudgetScope scope{clock};
  CountingPages counting;
  CountingResults results;
  // Declared after the objects the shell is built on: members are destroyed in reverse order, so
  // the window and its shell go while the navigator, scope and builders still exist.
  QMainWindow window;
  Shell* shell;
  int settingsOpened = 0;
};

// A place chosen before the first show is just noted in placesToBuild(). With building put off
// until then, the starting place is passed over and budget is the one page built.
TEST_F(ShellTest, FirstShownTheShellBuildsExactlyTheCurrentPlaceWithTheWindowsObjects) {
  navigator.go(Destination::budget);
  EXPECT_TRUE(shell->built().empty());
  EXPECT_EQ(shell->placesToBuild(), std::vector<Destination>{Destination::budget});
  show();
  EXPECT_EQ(shell->built(), std::vector<Destination>{Destination::budget});
  EXPECT_EQ(counting.builds[Destination::budget], 1);
  // Addresses are compared: the page must work on the window's own objects, not on copies that
  // would miss later changes.
  EXPECT_EQ(counting.given.store, &s.store);
  EXPECT_EQ(counting.given.navigator, &navigator);
  EXPECT_EQ(counting.given.scope, &scope);
  PageLayer* layer = shell->pageLayer(Destination::budget);
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->isCurrent());
  EXPECT_EQ(layer->shownOpacity(), 1.0);
  EXPECT_TRUE(layer->isVisible());
  EXPECT_EQ(layer->geometry(), shell->rect());
  // The top bar is the window's toolbar, the shell its content.
  EXPECT_EQ(window.centralWidget(), shell);
  EXPECT_EQ(shell->toolBar()->parentWidget(), &window);
  EXPECT_TRUE(shell->topBar()->isVisible());
}

TEST_F(ShellTest, VisitedPagesStayBuiltAndComeBackAsTheyWereLeft) {
  show();
  visit(Destination::accounts);
  PageLayer* accounts = shell->pageLayer(Destination::accounts);
  // Text typed by hand exists nowhere but in this widget, so a page built anew would come back
  // with an empty field.
  stateOf(accounts)->setText(QStringLiteral("typed on accounts"));
  visit(Destination::budget);
  visit(Destination::accounts);
  // The list keeps the order of first visits: the show builds dashboard, then come accounts and
  // budget, and the return to accounts adds nothing.
  EXPECT_EQ(shell->built(), (std::vector<Destination>{Destination::dashboard, Destination::accounts,
                                                      Destination::budget}));
  EXPECT_EQ(shell->placesToBuild(), shell->built());
  for (const auto& [place, count] : counting.builds) EXPECT_EQ(count, 1) << toText(place);
  EXPECT_EQ(shell->pageLayer(Destination::accounts), accounts);
  EXPECT_EQ(stateOf(accounts)->text(), QStringLiteral("typed on accounts"));

  // Only the current page is shown, on top, and takes input.
  EXPECT_EQ(shell->findChild<QWidget*>(QStringLiteral("pageArea"))->children().last(), accounts);
  // The check above relies on Qt drawing siblings in the order of the children list, last on top.
  // Accounts was built before budget, so it must have been raised on the return.
  for (const Destination place : shell->built()) {
    SCOPED_TRACE(std::string(toText(place)));
    PageLayer* layer = shell->pageLayer(place);
    const bool current = place == Destination::accounts;
    EXPECT_EQ(layer->isCurrent(), current);
    EXPECT_EQ(layer->shownOpacity(), current ? 1.0 : 0.0);
    EXPECT_EQ(layer->isVisible(), current);
    EXPECT_EQ(layer->isEnabled(), current);
    EXPECT_EQ(layer->testAttribute(Qt::WA_TransparentForMouseEvents), !current);
    // Accessibility is checked apart from visibility, so that a screen reader does not offer the
    // fields of pages left behind.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(stateOf(layer))->state().invisible, !current);
  }
}

TEST_F(ShellTest, ASwitchFadesTheOldPageDownAndTheNewOneInOnlyFadingUnderReducedMotion) {
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce);
    kit::ThemeController theme;
    theme.setChoice({.appearance = AppAppearance::light, .reduceMotion = reduce});
    ShellTest::show();
    // The second pass begins on transactions, where the first ended; returning to dashboard gives
    // both passes the same start.
    visit(Destination::dashboard);
    navigator.go(Destination::transactions);
    PageLayer* leaving = shell->pageLayer(Destination::dashboard);
    PageLayer* arriving = shell->pageLayer(Destination::transactions);
    // Both are moving: the old page is still drawn, the new one not yet.
    EXPECT_TRUE(leaving->isMoving());
    EXPECT_TRUE(arriving->isMoving());
    EXPECT_TRUE(leaving->isVisible());
    EXPECT_FALSE(leaving->isEnabled());
    EXPECT_TRUE(arriving->isEnabled());
    // Read before any event is processed, so the fade has had no time to advance.
    EXPECT_EQ(arriving->shownOpacity(), 0.0);
    shell->settleMotion();
    EXPECT_EQ(leaving->shownOpacity(), 0.0);
    // With full motion the old page also shifts while it fades and rests at the depart offset;
    // under reduced motion it stays at 0 and just fades.
    EXPECT_EQ(leaving->shownOffset(), reduce ? 0.0 : PageLayer::kDepartOffset);
    EXPECT_FALSE(leaving->isVisible());
    EXPECT_EQ(arriving->shownOpacity(), 1.0);
    EXPECT_EQ(arriving->shownOffset(), 0.0);
    EXPECT_EQ(arriving->geometry(), shell->rect());
  }
  // A short-lived controller is enough because the choice holds beyond it. Without this step
  // reduced motion would carry over into later tests.
  kit::ThemeController().setChoice({.appearance = AppAppearance::light});
}

TEST_F(ShellTest, BelowElevenEightyPointsTheShellAndItsTopBarAreNarrow) {
  // The limit itself is wide: 1180 is not narrow and 1179.5 is, so a fractional width must not be
  // rounded up before it is compared.
  EXPECT_FALSE(Shell::isNarrowWidth(1180));
  EXPECT_TRUE(Shell::isNarrowWidth(1179.5));
  show();
  EXPECT_FALSE(shell->isNarrow());
  // From the wide start each width flips the state: 1179 narrow, 1180 wide, 900 narrow, 1600 wide.
  // A shell that updated in one direction only would fail.
  for (const auto& [width, narrow] :
       std::vector<std::pair<int, bool>>{{1179, true}, {1180, false}, {900, true}, {1600, false}}) {
    SCOPED_TRACE(width);
    window.resize(width, 820);
    QApplication::processEvents();
    // A minimum size in the window could refuse the smaller widths; the test then stops here
    // instead of judging another width.
    ASSERT_EQ(shell->width(), width);
    EXPECT_EQ(shell->isNarrow(), narrow);
    EXPECT_EQ(shell->topBar()->isNarrow(), narrow);
  }
}

TEST_F(ShellTest, TheSubTabRowShowsTheCurrentGroupAndChangesOnlyWithTheGroup) {
  show();
  for (const Destination place :
       {Destination::transactions, Destination::dashboard, Destination::budget,
        Destination::commitments, Destination::settings, Destination::more}) {
    visit(place);
    EXPECT_EQ(shell->subTabRow(), nullptr) << toText(place);
    EXPECT_FALSE(shell->subTabPlaces()) << toText(place);
  }

  // Coming from a place without a group, the row fades in with the page.
  navigator.go(Destination::banks);
  // The row exists as soon as the place changes, still at opacity 0, so its places can be read
  // before the fade has run.
  ASSERT_NE(shell->subTabRow(), nullptr);
  EXPECT_EQ(rowOpacity(shell->subTabRow()), 0.0);
  shell->settleMotion();
  EXPECT_EQ(rowOpacity(shell->subTabRow()), 1.0);
  EXPECT_EQ(
      shell->subTabPlaces(),
      (std::vector<Destination>{Destination::accounts, Destination::banks, Destination::investments,
                                Destination::debts, Destination::shared}));
  LibraryTabs* money = shell->subTabRow();
  EXPECT_EQ(money->places(), *shell->subTabPlaces());
  EXPECT_EQ(money->selectedPlace(), Destination::banks);
  EXPECT_EQ(money->geometry(), QRect(0, 0, shell->width(), PlacePages::kTabStripHeight));
  EXPECT_TRUE(isTopmostAt(*shell, money, {20, 20}));

  visit(Destination::accounts);
  // Moving inside a group keeps the very same widget.
  EXPECT_EQ(shell->subTabRow(), money);

  // Another group's tabs come in place, in the same row.
  navigator.go(Destination::reports);
  EXPECT_EQ(shell->subTabRow(), money);
  // The opacity starts again from 0 while the places and the selection are already those of the
  // new group.
  EXPECT_EQ(rowOpacity(money), 0.0);
  const std::vector<Destination> insightsGroup = {Destination::reports, Destination::taxes,
                                                  Destination::documents};
  EXPECT_EQ(shell->subTabPlaces(), insightsGroup);
  EXPECT_EQ(money->places(), insightsGroup);
  EXPECT_EQ(money->selectedPlace(), Destination::reports);

  // Leaving the groups, the row fades out and then goes.
  const QPointer<QWidget> insights = shell->subTabRow();
  // The QPointer turns null when the widget is destroyed, so the test can follow the deletion
  // without touching freed memory.
  navigator.go(Destination::dashboard);
  // The shell lets go of the row at once, though the widget lives on until its fade ends. It is
  // disabled meanwhile, so a click cannot choose a tab of a group that was left.
  EXPECT_EQ(shell->subTabRow(), nullptr);
  ASSERT_FALSE(insights.isNull());
  EXPECT_FALSE(insights->isEnabled());
  shell->settleMotion();
  // Deferred deletions wait for a running event loop to take control again. The test has none, so
  // it delivers them by hand.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(insights.isNull());
}

// The request is a flag that the shell lowers as soon as it has opened the window, so that the
// next request is a change again. Lowering it opens nothing.
TEST_F(ShellTest, TheSettingsRequestOpensTheWindowOnceAndIsSetBack) {
  show();
  navigator.setWantsSettingsWindow(true);
  EXPECT_EQ(settingsOpened, 1);
  EXPECT_FALSE(navigator.wantsSettingsWindow());
  navigator.setWantsSettingsWindow(false);
  EXPECT_EQ(settingsOpened, 1);
  // Settings asked for through show() takes the same path: the window opens a second time and the
  // place stays dashboard.
  navigator.show(Destination::settings);
  EXPECT_EQ(settingsOpened, 2);
  EXPECT_EQ(navigator.destination(), Destination::dashboard);
  EXPECT_FALSE(navigator.wantsSettingsWindow());
}

TEST(ShellSpacesTest, TheSwitcherFollowsTheBrandAndManagingSpacesOpensTheSettingsWindow) {
  publishLanguage(AppLanguage::english);
  testing::StoreSpace s;
  auto book = std::make_shared<SpaceBook>(std::filesystem::path(s.space.folder.file("data")));
  // Two spaces, since with one the switcher stays hidden.
  book->setList(SpaceList(
      {{LedgerSpace::defaultID(), std::string("Home")}, {Uuid::random(), std::string("Work")}},
      LedgerSpace::defaultID()));
  SpaceBookModel spaces(book);
  UserDefaults defaults(std::filesystem::path(s.space.folder.file("defaults.json")));
  Navigator navigator;
  FixedClock clock{CalendarDate{2026, 3, 15}};
  BudgetScope scope{clock};
  // No builder is registered: the checks concern the top bar alone.
  PlacePages pages;
  int opened = 0;
  QMainWindow window;
  auto* shell =
      new Shell(s.store, navigator, scope, pages,
                {.openSettings = [&] { ++opened; }, .spaces = &spaces, .defaults = &defaults});
  shell->install(window);
  window.resize(1240, 820);
  window.show();
  QApplication::processEvents();

  auto* switcher = qobject_cast<SpaceSwitcher*>(shell->topBar()->spaceSwitcher());
  ASSERT_NE(switcher, nullptr);
  EXPECT_TRUE(switcher->isVisible());
  EXPECT_EQ(switcher->label(), QStringLiteral("Home"));
  TopBar* bar = shell->topBar();
  // Positions are mapped into the bar because the widgets may sit in containers of their own. The
  // switcher must start right of the brand button and end left of the centre.
  EXPECT_GT(switcher->mapTo(bar, QPoint(0, 0)).x(),
            bar->brandButton()->mapTo(bar, QPoint(0, 0)).x());
  EXPECT_LT(switcher->mapTo(bar, QPoint(switcher->width(), 0)).x(), bar->centre()->x());
  const std::vector<kit::MenuEntry> entries = switcher->entries();
  ASSERT_FALSE(entries.empty());
  // Managing spaces is the last entry. Its action is run directly, without showing a menu.
  std::get<kit::MenuCommand>(entries.back()).action();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(defaults.text("settingsPane"), "general");
}

TEST_F(ShellTest, ASearchRequestOpensOnePaletteOverTheWindowKeptForTheShellsLife) {
  show();
  // The palette is not made until the first request.
  EXPECT_EQ(shell->searchPalette(), nullptr);
  // The request is a number whose change is the signal, so the test adds one to the current value;
  // setting the same value again would ask for nothing.
  navigator.setSearchFocusRequest(navigator.searchFocusRequest() + 1);
  EXPECT_TRUE(navigator.isSearching());
  SearchPalette* palette = shell->searchPalette();
  ASSERT_NE(palette, nullptr);
  EXPECT_TRUE(palette->isVisible());
  EXPECT_EQ(palette->parentWidget(), &window);
  EXPECT_EQ(palette->geometry(), window.rect());
  EXPECT_TRUE(isTopmostAt(window, palette, {20, 20}));
  // One point near the top and one near the bottom: as a child of the window and not of the shell,
  // the palette covers the toolbar as well as the page.
  EXPECT_TRUE(isTopmostAt(window, palette, {20, window.height() - 20}));
  ASSERT_EQ(results.built, 1);

  // Asked again while open: it stays open.
  navigator.setSearchFocusRequest(navigator.searchFocusRequest() + 1);
  EXPECT_TRUE(navigator.isSearching());
  EXPECT_EQ(shell->searchPalette(), palette);
  window.resize(1300, 900);
  QApplication::processEvents();
  EXPECT_EQ(palette->geometry(), window.rect());

  // A change of place closes it; it fades out and hides, and opens again
  // as it was, its results pane and all.
  navigator.setSearchText("bakery");
  navigator.go(Destination::budget);
  EXPECT_FALSE(navigator.isSearching());
  // It lets the mouse through from the moment it closes, so a click during the fade reaches the
  // page below.
  EXPECT_TRUE(palette->testAttribute(Qt::WA_TransparentForMouseEvents));
  shell->settleMotion();
  EXPECT_FALSE(palette->isVisible());
  navigator.setSearching(true);
  EXPECT_EQ(shell->searchPalette(), palette);
  EXPECT_TRUE(palette->isVisible());
  EXPECT_FALSE(palette->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(palette->field()->text(), QStringLiteral("bakery"));
  // Still 1: the pane was hidden with the palette and not built again.
  EXPECT_EQ(results.built, 1);
  EXPECT_EQ(results.texts.back(), "bakery");

  // Closing and reopening before the fade ends leaves it open.
  navigator.setSearching(false);
  navigator.setSearching(true);
  // Ends the motion now under way. If the end of the interrupted closing still hid the palette, it
  // would vanish here.
  shell->settleMotion();
  EXPECT_TRUE(palette->isVisible());
}

}  // namespace
}  // namespace shell_test
}  // namespace coffer
