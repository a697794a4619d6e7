// The content of the main window once a ledger is loaded. It has no sidebar:
// the page of the current place fills the window, and every page visited
// before stays built underneath, hidden, with its own state, until the shell
// goes (a switch never builds a page twice). The top bar goes into the
// window's toolbar; the sub-tabs of the current place's tab group lie over
// the top of the page; the search palette lies over everything while the
// navigator is searching. The shell carries out the navigator's two
// window-wide requests: a change of `searchFocusRequest` opens search, and
// `wantsSettingsWindow` becoming true is set back to false as the settings
// window is asked for.
//
// Page switches: the old page fades out and slides 6 points down (ease-in,
// 80 ms), then the new one fades in and rises (ease-out, 200 ms, after
// 80 ms); with reduced motion pages only fade. A page that is not current
// is disabled, takes no pointer input and, once faded out, is hidden.
#pragma once

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QSequentialAnimationGroup>
#include <QToolBar>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "app/kit/density_motion.h"
#include "app/navigation/place_pages.h"
#include "app/shell/library_tabs.h"
#include "app/shell/search_palette.h"
#include "core/navigation/destination.h"

class QMainWindow;

namespace coffer {

class BudgetScope;
class CofferStore;
class Navigator;
class SpaceBookModel;
class TopBar;
class UserDefaults;

// One place's page and how far it is shown: 1 current and at rest, 0 faded
// out (and then hidden). Below 1 the page is drawn through an opacity
// effect and moved down by the rest of its offset.
class PageLayer : public QWidget {
  Q_OBJECT

 public:
  // `page` becomes the layer's child.
  PageLayer(Destination place, QWidget* page, QWidget* parent = nullptr);

  Destination place() const noexcept { return place_; }
  QWidget* page() const noexcept { return page_; }
  bool isCurrent() const noexcept { return current_; }
  // The opacity and the downward offset drawn now.
  double shownOpacity() const noexcept { return shown_; }
  double shownOffset() const noexcept;

  // Becomes current or stops being current, animated unless `at once`.
  void setCurrent(bool current, bool atOnce = false);
  // Ends the running fade where it was heading.
  void settle();
  bool isMoving() const;
  // Lays the layer over `area` with its offset.
  void place(const QRect& area);

  static constexpr double kDepartOffset = 6;

 private:
  void showAmount(double amount);

  Destination place_;
  QWidget* page_;
  bool current_ = false;
  double shown_ = 0;
  QRect area_;
  QGraphicsOpacityEffect* fade_;
  QSequentialAnimationGroup motion_;
};

class Shell : public QWidget {
  Q_OBJECT

 public:
  // Below this width (in points) the shell is narrow.
  static constexpr double kNarrowWidth = 1180;
  static bool isNarrowWidth(double width) noexcept { return width < kNarrowWidth; }

  // What the window gives the shell besides its model and navigator.
  struct Window {
    // Opens the settings window.
    std::function<void()> openSettings;
    // The spaces of the top bar's switcher, and the user defaults it keeps
    // the settings pane in; without spaces there is no switcher.
    SpaceBookModel* spaces = nullptr;
    UserDefaults* defaults = nullptr;
    // Builds the results pane of the search palette (none: the area stays
    // empty).
    SearchResultsBuilder searchResults;
  };

  // `store`, `navigator`, `scope`, `pages` and the window's spaces and
  // defaults outlive the shell.
  Shell(CofferStore& store, Navigator& navigator, BudgetScope& scope, const PlacePages& pages,
        Window window, QWidget* parent = nullptr);
  ~Shell() override;

  // Becomes the window's central widget and puts the top bar in its
  // toolbar (taken away again with the shell).
  void install(QMainWindow& window);

  bool isNarrow() const noexcept { return narrow_; }
  // The places whose pages were built, in the order first visited.
  const std::vector<Destination>& built() const noexcept { return built_; }
  // The pages laid out now: `built`, then the current place if not yet in it.
  std::vector<Destination> placesToBuild() const;
  // The layer of a built place's page; null for any other.
  PageLayer* pageLayer(Destination place) const;

  // The window's navigator and budget scope, which the menu commands act on
  // while the window is in front.
  Navigator& navigator() const noexcept { return navigator_; }
  BudgetScope& scope() const noexcept { return scope_; }
  TopBar* topBar() const noexcept { return topBar_; }
  QToolBar* toolBar() const noexcept { return toolBar_; }
  // The sub-tab row shown now and the places it was made with; null and none
  // while the current place has no tab group.
  LibraryTabs* subTabRow() const noexcept { return subTabs_; }
  const std::optional<std::vector<Destination>>& subTabPlaces() const noexcept {
    return subTabPlaces_;
  }
  // The search palette, made at the first search and kept (hidden while
  // not searching); null before.
  SearchPalette* searchPalette() const noexcept { return palette_; }

  // Ends every running page, sub-tab and palette fade where it was heading.
  void settleMotion();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeChanged();
  void build(Destination place, bool atOnce);
  void followSubTabs(bool atOnce);
  void followSearching();
  void settingsRequested();
  void layOutPages();
  // Fades `widget` from one opacity to another; `done` runs at the end.
  void fade(QWidget* widget, double from, double to, const kit::Motion::Animation& motion,
            std::function<void()> done = {});

  CofferStore& store_;
  Navigator& navigator_;
  BudgetScope& scope_;
  const PlacePages& pages_;
  Window window_;
  bool shown_ = false;
  bool narrow_ = false;
  std::vector<Destination> built_;
  std::vector<PageLayer*> layers_;
  QWidget* pageArea_;
  TopBar* topBar_;
  QPointer<QToolBar> toolBar_;
  QPointer<LibraryTabs> subTabs_;
  std::optional<std::vector<Destination>> subTabPlaces_;
  QPointer<SearchPalette> palette_;
  // The sub-tab and palette fades under way.
  std::vector<QPointer<QAbstractAnimation>> fades_;
};

}  // namespace coffer
