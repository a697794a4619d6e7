/*
 * Builds the page of a place on its first visit, keeps it in a PageLayer, and moves between places
 * by fading one layer out and another in. No page is built until the first show event: changes of
 * place before it are ignored, and showEvent then reads the navigator's state itself. From then on
 * the navigator's signals drive the shell, a change of place running build and then followSubTabs.
 * PageLayer animates itself, while the sub-tab row and the palette share fade(), whose running
 * groups are kept in fades_ so that settleMotion can finish them.
 */
#include "app/shell/shell.h"

#include <QEvent>
#include <QMainWindow>
#include <QPainter>
#include <QPauseAnimation>
#include <QResizeEvent>
#include <QShowEvent>
#include <algorithm>

#include "app/kit/design_tokens.h"
#include "app/kit/glass.h"
#include "app/kit/theme.h"
#include "app/navigation/navigator.h"
#include "app/shell/library_tabs.h"
#include "app/shell/search_palette.h"
#include "app/shell/space_switcher.h"
#include "app/shell/top_bar.h"

namespace coffer {

namespace {

namespace Motion = kit::Motion;

const QString kFadeName = QStringLiteral("fade");

// The opacity a widget is drawn at now: 1 without a fade under way.
double drawnOpacity(const QWidget* widget) {
  // fade() switches the effect off at full opacity, so a disabled effect counts as 1 whatever
  // value it holds.
  const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(widget->graphicsEffect());
  return effect != nullptr && effect->isEnabled() ? effect->opacity() : 1.0;
}

}  // namespace

// A layer starts hidden, disabled and at opacity 0, which matches current_ false and shown_ 0; the
// first animated setCurrent(true) therefore has a full fade to run.
PageLayer::PageLayer(Destination place, QWidget* page, QWidget* parent)
    : QWidget(parent), place_(place), page_(page), fade_(new QGraphicsOpacityEffect(this)) {
  setObjectName(QStringLiteral("pageLayer"));
  page_->setParent(this);
  fade_->setOpacity(0);
  setGraphicsEffect(fade_);
  setEnabled(false);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
}

double PageLayer::shownOffset() const noexcept {
  if (kit::currentLook().reduceMotion) return 0;
  // With shown_ at 0.25 the offset is 0.75 * 6 = 4.5, which place() rounds to 5 pixels.
  return (1.0 - shown_) * kDepartOffset;
}

bool PageLayer::isMoving() const { return motion_.state() == QAbstractAnimation::Running; }

void PageLayer::setCurrent(bool current, bool atOnce) {
  // A repeated call changes nothing, so a fade under way runs on; atOnce passes through to cut it
  // short.
  if (current == current_ && !atOnce) return;
  current_ = current;
  setEnabled(current_);
  setAttribute(Qt::WA_TransparentForMouseEvents, !current_);
  if (current_) {
    raise();
    setVisible(true);
  }
  motion_.stop();
  motion_.clear();
  const double target = current_ ? 1.0 : 0.0;
  // A page turned away while still in its opening pause has shown_ 0 and target 0: there is
  // nothing to animate, but showAmount must still run to hide it.
  if (atOnce || shown_ == target) {
    showAmount(target);
    return;
  }
  auto* change = new QVariantAnimation(&motion_);
  connect(change, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { showAmount(value.toDouble()); });
  const Motion::Animation& motion = current_ ? Motion::pageArrive() : Motion::pageDepart();
  if (motion.delay > 0) motion_.addPause(static_cast<int>(motion.delay * 1000));
  // Starting from shown_ rather than from 0 or 1 lets a reversed fade go on from where it stands,
  // without a jump.
  change->setStartValue(shown_);
  change->setEndValue(target);
  change->setDuration(std::max(1, motion.milliseconds()));
  change->setEasingCurve(Motion::easingCurve(motion));
  motion_.addAnimation(change);
  motion_.start();
}

void PageLayer::settle() {
  if (!isMoving()) return;
  // Moving the clock to the end delivers the last value to showAmount; a plain stop would leave
  // the page half faded.
  motion_.setCurrentTime(motion_.totalDuration());
}

void PageLayer::showAmount(double amount) {
  shown_ = amount;
  // At rest and shown, the page is drawn directly, without the effect.
  fade_->setEnabled(shown_ < 1.0);
  fade_->setOpacity(shown_);
  // An arriving page is also at 0 during its pause, so only a page that is no longer current is
  // hidden.
  if (shown_ <= 0.0 && !current_) hide();
  place(area_);
}

void PageLayer::place(const QRect& area) {
  // area_ holds the place without the offset, so repeated calls during a fade do not add up.
  area_ = area;
  setGeometry(area_.translated(0, static_cast<int>(std::lround(shownOffset()))));
  page_->setGeometry(QRect(QPoint(0, 0), area_.size()));
}

Shell::Shell(CofferStore& store, Navigator& navigator, BudgetScope& scope, const PlacePages& pages,
             Window window, QWidget* parent)
    : QWidget(parent),
      store_(store),
      navigator_(navigator),
      scope_(scope),
      pages_(pages),
      window_(std::move(window)) {
  setObjectName(QStringLiteral("shell"));
  new kit::LaidGround(this);
  pageArea_ = new QWidget(this);
  pageArea_->setObjectName(QStringLiteral("pageArea"));
  QWidget* switcher = nullptr;
  if (window_.spaces != nullptr) {
    switcher = new SpaceSwitcher(store_, *window_.spaces, window_.defaults, [this] {
      if (window_.openSettings) window_.openSettings();
    });
  }
  topBar_ = new TopBar(store_, navigator_, switcher);
  toolBar_ = new ShellToolBar(topBar_);
  toolBar_->setParent(this);
  toolBar_->hide();

  connect(&navigator_, &Navigator::destinationChanged, this, &Shell::placeChanged);
  connect(&navigator_, &Navigator::isSearchingChanged, this, &Shell::followSearching);
  connect(&navigator_, &Navigator::searchFocusRequestChanged, this,
          [this] { navigator_.setSearching(true); });
  connect(&navigator_, &Navigator::wantsSettingsWindowChanged, this, &Shell::settingsRequested);
}

// Both pointers are QPointers, null when the window went first and deleted the widget; one still
// parented here is left to the QWidget destructor.
Shell::~Shell() {
  // The toolbar lives in the window, the shell's for as long as the shell.
  if (toolBar_ != nullptr && toolBar_->parent() != this) delete toolBar_;
  // So is the palette, laid over the whole window.
  if (palette_ != nullptr && palette_->parent() != this) delete palette_;
}

void Shell::install(QMainWindow& window) {
  window.addToolBar(Qt::TopToolBarArea, toolBar_);
  toolBar_->show();
  window.setCentralWidget(this);
}

std::vector<Destination> Shell::placesToBuild() const {
  std::vector<Destination> places = built_;
  const Destination current = navigator_.destination();
  if (std::find(places.begin(), places.end(), current) == places.end()) places.push_back(current);
  return places;
}

PageLayer* Shell::pageLayer(Destination place) const {
  for (PageLayer* layer : layers_) {
    if (layer->place() == place) return layer;
  }
  return nullptr;
}

void Shell::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  narrow_ = isNarrowWidth(width());
  topBar_->setNarrow(narrow_);
  build(navigator_.destination(), true);
  followSubTabs(true);
  if (navigator_.isSearching()) followSearching();
}

void Shell::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool narrow = isNarrowWidth(width());
  // The top bar hears only of a crossing: from 1180 to 1179 it turns narrow, from 1179 to 1100
  // nothing is sent.
  if (narrow != narrow_) {
    narrow_ = narrow;
    topBar_->setNarrow(narrow_);
  }
  pageArea_->setGeometry(rect());
  layOutPages();
}

void Shell::placeChanged() {
  if (!shown_) return;
  build(navigator_.destination(), false);
  followSubTabs(false);
}

void Shell::build(Destination place, bool atOnce) {
  if (std::find(built_.begin(), built_.end(), place) == built_.end()) {
    QWidget* page = pages_.page(place, {&store_, &navigator_, &scope_});
    // A place without a screen still holds its (empty) page.
    if (page == nullptr) {
      page = new QWidget;
      page->setObjectName(
          QString::fromUtf8(toText(place).data(), static_cast<qsizetype>(toText(place).size())));
    }
    auto* layer = new PageLayer(place, page, pageArea_);
    built_.push_back(place);
    layers_.push_back(layer);
    layer->place(pageArea_->rect());
  }
  for (PageLayer* layer : layers_) layer->setCurrent(layer->place() == place, atOnce);
  if (subTabs_ != nullptr) subTabs_->raise();
}

void Shell::layOutPages() {
  for (PageLayer* layer : layers_) layer->place(pageArea_->rect());
  // The row lies over the clear strip at the top of its group's pages.
  if (subTabs_ != nullptr) subTabs_->setGeometry(0, 0, width(), PlacePages::kTabStripHeight);
}

// Drives one opacity fade on a widget, reusing its effect and replacing its earlier fade. The
// group deletes itself when it stops. `done` runs only if the fade reaches its end, as
// QAbstractAnimation sends no finished signal when stopped midway.
void Shell::fade(QWidget* widget, double from, double to, const Motion::Animation& motion,
                 std::function<void()> done) {
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
  if (effect == nullptr) {
    effect = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
  }
  effect->setEnabled(true);
  effect->setOpacity(from);
  // A later fade takes over from one still under way.
  for (auto* earlier :
       widget->findChildren<QSequentialAnimationGroup*>(kFadeName, Qt::FindDirectChildrenOnly)) {
    earlier->stop();
  }
  auto* group = new QSequentialAnimationGroup(widget);
  group->setObjectName(kFadeName);
  if (motion.delay > 0) group->addPause(static_cast<int>(motion.delay * 1000));
  auto* change = new QVariantAnimation(group);
  change->setStartValue(from);
  change->setEndValue(to);
  change->setDuration(std::max(1, motion.milliseconds()));
  change->setEasingCurve(Motion::easingCurve(motion));
  group->addAnimation(change);
  connect(change, &QVariantAnimation::valueChanged, effect,
          [effect](const QVariant& value) { effect->setOpacity(value.toDouble()); });
  connect(group, &QAbstractAnimation::finished, widget, [effect, to, done = std::move(done)] {
    effect->setOpacity(to);
    // A widget at full opacity is drawn directly; the effect object stays for the next fade.
    if (to >= 1.0) effect->setEnabled(false);
    if (done) done();
  });
  fades_.erase(std::remove_if(fades_.begin(), fades_.end(),
                              [](const QPointer<QAbstractAnimation>& f) { return f.isNull(); }),
               fades_.end());
  fades_.push_back(group);
  group->start(QAbstractAnimation::DeleteWhenStopped);
}

void Shell::followSubTabs(bool atOnce) {
  const auto group = tabGroup(navigator_.destination());
  std::optional<std::vector<Destination>> places;
  if (group) places = std::vector<Destination>(group->begin(), group->end());
  // Moving between two places of one group gives the same list, so the row stays as it is.
  if (places == subTabPlaces_) return;
  subTabPlaces_ = places;
  if (places && subTabs_ != nullptr) {
    // Another group: the same row takes the new tabs, fading them in as the
    // page arrives.
    subTabs_->setPlaces(*places);
    if (!atOnce) fade(subTabs_, 0.0, 1.0, Motion::pageArrive());
    return;
  }
  if (places) {
    subTabs_ = new LibraryTabs(navigator_, *places, this);
    subTabs_->setObjectName(QStringLiteral("subTabRow"));
    layOutPages();
    subTabs_->show();
    subTabs_->raise();
    if (!atOnce) fade(subTabs_, 0.0, 1.0, Motion::pageArrive());
    return;
  }
  LibraryTabs* leaving = subTabs_;
  // Letting go of the row before it fades means a quick return to a group makes a new row, while
  // the old one fades out and is deleted.
  subTabs_ = nullptr;
  if (leaving == nullptr) return;
  if (atOnce) {
    delete leaving;
    return;
  }
  leaving->setAttribute(Qt::WA_TransparentForMouseEvents);
  leaving->setEnabled(false);
  fade(leaving, drawnOpacity(leaving), 0.0, Motion::pageArrive(),
       [leaving] { leaving->deleteLater(); });
}

void Shell::followSearching() {
  if (!shown_) return;
  const Motion::Animation motion = Motion::Resolver{kit::currentLook().reduceMotion}.animation(
      Motion::Spring::snappy, Motion::Kind::settle);
  if (navigator_.isSearching()) {
    // One palette for the life of the shell, over the whole window.
    if (palette_ == nullptr) {
      // Inside a QMainWindow the palette belongs to the window, so it covers the toolbar too,
      // which lies outside the shell.
      QWidget* host =
          qobject_cast<QMainWindow*>(window()) != nullptr ? window() : static_cast<QWidget*>(this);
      palette_ = new SearchPalette(navigator_, &store_, window_.searchResults, host);
      palette_->setObjectName(QStringLiteral("searchPalette"));
      palette_->hide();
    }
    // Reopened while fading out at, say, 0.4, the palette goes up from 0.4 instead of dropping
    // back to 0.
    const double from = palette_->isHidden() ? 0.0 : drawnOpacity(palette_);
    palette_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    palette_->show();
    palette_->raise();
    fade(palette_, from, 1.0, motion);
    return;
  }
  if (palette_ == nullptr || palette_->isHidden()) return;
  palette_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The check covers search having been turned on again by the time the fade ends.
  fade(palette_, drawnOpacity(palette_), 0.0, motion, [this] {
    if (!navigator_.isSearching()) palette_->hide();
  });
}

void Shell::settingsRequested() {
  if (!navigator_.wantsSettingsWindow()) return;
  // The request is cleared before the window opens, so that the next one is a change again; if
  // clearing it signals this slot, the test above returns.
  navigator_.setWantsSettingsWindow(false);
  if (window_.openSettings) window_.openSettings();
}

void Shell::settleMotion() {
  for (PageLayer* layer : layers_) layer->settle();
  // Ending a fade runs its `done`, and fade() edits fades_, so the loop walks a copy.
  const auto running = fades_;
  for (const QPointer<QAbstractAnimation>& fade : running) {
    if (fade != nullptr && fade->state() == QAbstractAnimation::Running) {
      fade->setCurrentTime(fade->totalDuration());
    }
  }
}

}  // namespace coffer
