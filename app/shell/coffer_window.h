// A main window: it owns the window's navigator and budget scope, shows the
// root view at 1240 × 820 to begin with and, once it is first shown, runs
// the window's tasks: the start-up and the budget and reminder tasks
// (WindowTasks), the hand-off of tapped notifications and of the scan
// request from outside, the sync hooks, and the settling of a pending undo
// offer when the window goes to the background (minimised, hidden, closed).
// It publishes its navigator and budget scope to the menu commands while it
// is in front. Closing the window (destroying it) ends its tasks; the app's
// models stay.
#pragma once

#include <QMainWindow>
#include <memory>

#include "app/model/budget_scope.h"
#include "app/model/window_tasks.h"
#include "app/navigation/navigator.h"
#include "app/search/search_model.h"
#include "app/shell/root_view.h"

namespace coffer {

class AmountPrivacy;
class BackupSchedule;
class CofferStore;
class DashboardLayout;
class FocusedWindows;
class LockGate;
class NotificationHandOff;
class NotificationRouter;
class RateFetchSetting;
class ReminderSetting;
class ScanRequest;
class ScanRequestServer;
class SyncHooks;
class UndoSettling;
class WriteFailureAlerts;

class CofferWindow : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr QSize kDefaultSize{1240, 820};
  // How far a new main window opens down and right of the one in front.
  static constexpr int kCascadeStep = 32;

  // The application's models, shared by every window; they outlive it. The
  // app lock is the gate's.
  struct Models {
    CofferStore& store;
    LockGate& gate;
    AmountPrivacy& privacy;
    BackupSchedule& backups;
    RateFetchSetting& rateFetch;
    DashboardLayout& dashboard;
    ReminderSetting& reminders;
  };
  // What the window's content is built with and reports to; none of it is
  // owned. `focused` and `sync` may be null.
  struct Services {
    const PlacePages& pages;
    const SheetViews& views;
    WriteFailureAlerts& alerts;
    NotificationRouter& router;
    ScanRequest& scanRequest;
    FocusedWindows* focused = nullptr;
    RootView::Window content;
    WindowTasks::Now now = timestampNow;
  };

  CofferWindow(Models models, Services services, QWidget* parent = nullptr);
  ~CofferWindow() override;

  Navigator& navigator() noexcept { return navigator_; }
  BudgetScope& scope() noexcept { return scope_; }
  DashboardLayout& dashboard() const noexcept { return models_.dashboard; }
  RootView& rootView() const noexcept { return *root_; }
  // Null until the window was first shown.
  WindowTasks* tasks() const noexcept { return tasks_; }
  SyncHooks* syncHooks() const noexcept { return syncHooks_; }

 public slots:
  // The window's observer of AmountPrivacy calls this on every change.
  void amountPrivacyChanged();
  // A new root view in place of the old one, every text and colour looked
  // up again (after a change of language or dark tone); the navigator, the
  // scope and the tasks stay, and nothing is loaded again.
  void rebuildContent();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void start();
  RootView* makeRoot();

  Models models_;
  Services services_;
  Navigator navigator_;
  BudgetScope scope_;
  // The window's one search, kept for its life.
  SearchModel search_;
  RootView* root_;
  WindowTasks* tasks_ = nullptr;
  SyncHooks* syncHooks_ = nullptr;
  NotificationHandOff* handOff_ = nullptr;
  ScanRequestServer* scanServer_ = nullptr;
  UndoSettling* undoSettling_;
};

// Sizes and moves a window about to open so it lies inside the available
// geometry of the screen of `near` (the primary screen without one): no
// larger than that area, centred over `near` or else over the area, and
// pushed back inside where the centring would leave it.
void placeWithinScreen(QWidget& window, const QWidget* near);
// The same for a new main window: no larger than the area of the screen of
// `after` (the primary screen without one), its frame one step down and
// right of `after`'s and smaller where the area asks for it, or at the
// area's corner once less than half the area is left there; centred in the
// area without a window before it.
void cascadeWithinScreen(QWidget& window, const QWidget* after);

}  // namespace coffer
