#include "app/shell/coffer_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <memory>
#include <optional>

#include "app/analysis/analysis_view.h"
#include "app/model/coffer_store.h"
#include "app/model/sync_hooks.h"
#include "app/shell/lock_gate.h"
#include "app/shell/menu_commands.h"
#include "app/shell/notification_hand_off.h"
#include "app/shell/scan_request_server.h"
#include "app/shell/search_results_host.h"
#include "app/shell/undo_toast.h"

namespace coffer {

CofferWindow::CofferWindow(Models models, Services services, QWidget* parent)
    : QMainWindow(parent),
      models_(models),
      services_(std::move(services)),
      scope_(models.store.clock()),
      search_(models.store, services_.content.shell.defaults) {
  setObjectName(QStringLiteral("mainWindow"));
  resize(kDefaultSize);
  root_ = makeRoot();
  setCentralWidget(root_);
  undoSettling_ = new UndoSettling(models_.store, this);
  if (services_.focused != nullptr) services_.focused->add(this, {&navigator_, &scope_});
  navigator_.setAnalysisScreenMaker([this](const AnalysisPreset& preset) -> QWidget* {
    auto model = std::make_unique<AnalysisModel>(models_.store);
    model->apply(preset);
    return new AnalysisView(std::move(model), models_.store, &navigator_);
  });
}

RootView* CofferWindow::makeRoot() {
  WindowObjects objects;
  objects.store = &models_.store;
  objects.navigator = &navigator_;
  objects.lock = &models_.gate.lock();
  objects.privacy = &models_.privacy;
  objects.backups = &models_.backups;
  objects.rateFetch = &models_.rateFetch;
  objects.reminders = &models_.reminders;
  RootView::Window content = services_.content;
  if (!content.shell.searchResults)
    content.shell.searchResults = SearchResultsHost::builder(search_, content.shell.defaults);
  content.retryOpening = [this] {
    if (tasks_ != nullptr) {
      tasks_->retryStartup();
    } else {
      models_.store.retryBootstrap();
    }
  };
  return new RootView(objects, scope_, services_.pages, services_.views, models_.gate,
                      services_.alerts, std::move(content));
}

void CofferWindow::rebuildContent() {
  // The window holds the focus while its content goes, rather than a
  // control destroyed under it (the top bar goes with the content too).
  if (QWidget* focus = focusWidget(); focus != nullptr && focus != this)
    setFocus(Qt::OtherFocusReason);
  delete takeCentralWidget();
  root_ = makeRoot();
  setCentralWidget(root_);
  if (isVisible()) root_->show();
}

CofferWindow::~CofferWindow() {
  // The tasks go before the navigator and the scope they act on.
  delete tasks_;
  delete syncHooks_;
  delete handOff_;
  delete scanServer_;
  delete takeCentralWidget();
}

void CofferWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (tasks_ == nullptr) start();
}

void CofferWindow::start() {
  tasks_ = new WindowTasks({models_.store, scope_, models_.backups, models_.rateFetch,
                            models_.reminders, models_.privacy},
                           services_.now, this);
  handOff_ = new NotificationHandOff(services_.router, navigator_, this);
  scanServer_ =
      new ScanRequestServer(services_.scanRequest, models_.gate, models_.store, navigator_, this);
  if (services_.content.sync != nullptr)
    syncHooks_ =
        new SyncHooks(models_.store, *services_.content.sync, services_.content.spaces, this);
  tasks_->start();
}

void CofferWindow::amountPrivacyChanged() { root_->amountPrivacyChanged(); }

namespace {

constexpr QMargins kUnknownFrame{8, 40, 8, 8};

// The available area of the screen of `near` (the primary screen without
// one), with `window` sized down to fit in it; none without a screen.
struct ScreenRoom {
  QRect area;
  QMargins frame;
};

std::optional<ScreenRoom> fitIntoScreen(QWidget& window, const QWidget* near) {
  const QScreen* screen = near != nullptr ? near->screen() : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return std::nullopt;
  const QRect area = screen->availableGeometry();
  // The frame the desktop adds is known once a window was shown: this
  // one's, else that of the window it opens beside; before any, room is
  // left for a title bar and borders.
  QMargins frame = kUnknownFrame;
  if (const QWidget* framed = window.isVisible() ? &window : near;
      framed != nullptr && framed->isVisible()) {
    const QRect outer = framed->frameGeometry();
    const QRect inner = framed->geometry();
    frame = {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
             outer.bottom() - inner.bottom()};
  }
  const QSize room = area.size().shrunkBy(frame);
  window.setMinimumSize(window.minimumSize().boundedTo(room));
  window.resize(window.size().boundedTo(room));
  return ScreenRoom{area, frame};
}

// Moves the frame's top-left to `at`, pushed back inside the area.
void moveInside(QWidget& window, const ScreenRoom& room, QPoint at) {
  const QSize outer = window.size().grownBy(room.frame);
  at.setX(std::clamp(at.x(), room.area.left(), room.area.right() + 1 - outer.width()));
  at.setY(std::clamp(at.y(), room.area.top(), room.area.bottom() + 1 - outer.height()));
  window.move(at);
}

}  // namespace

void placeWithinScreen(QWidget& window, const QWidget* near) {
  const std::optional<ScreenRoom> room = fitIntoScreen(window, near);
  if (!room) return;
  const QRect over = near != nullptr && near->isVisible() ? near->frameGeometry() : room->area;
  QRect placed(QPoint(), window.size().grownBy(room->frame));
  placed.moveCenter(over.center());
  moveInside(window, *room, placed.topLeft());
}

void cascadeWithinScreen(QWidget& window, const QWidget* after) {
  if (after == nullptr || !after->isVisible()) {
    placeWithinScreen(window, nullptr);
    return;
  }
  const std::optional<ScreenRoom> room = fitIntoScreen(window, after);
  if (!room) return;
  // One title bar down and right of the window before, smaller where the
  // rest of the area asks for it; from the area's corner again once less
  // than half the area would be left.
  const int step = std::max(CofferWindow::kCascadeStep, room->frame.top());
  const QPoint at = after->frameGeometry().topLeft() + QPoint(step, step);
  const QSize spare = QSize(room->area.right() + 1 - at.x(), room->area.bottom() + 1 - at.y())
                          .shrunkBy(room->frame);
  const QSize least =
      window.minimumSize().expandedTo(room->area.size() / 2).boundedTo(window.size());
  if (spare.width() >= least.width() && spare.height() >= least.height()) {
    window.resize(window.size().boundedTo(spare));
    moveInside(window, *room, at);
  } else {
    moveInside(window, *room, room->area.topLeft());
  }
}

}  // namespace coffer
