// The content of a main window. It shows one of four faces, chosen from the
// app model's flags in this order: the failure screen when the data failed
// to open (saying why where the user can mend it, with "Try again" then),
// the welcome screen while the ledger is fresh (on an empty home already
// while the new ledger is made), a blank page while loading, otherwise the
// shell with the undo banner over it. When a flag
// changes only the face is replaced; what lies around it stays for every
// face: the hidden-amounts flag of the face, the navigator's sheets, the
// window's write-failure alert with its error feedback once per failure,
// and the lock gate's cover of the window. The tint and the switches come
// from the kit's palette and controls, the same for every face.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/kit/glass.h"
#include "app/shell/sheet_views.h"
#include "app/shell/shell.h"
#include "app/shell/undo_toast.h"
#include "app/welcome/welcome_view.h"

class QStackedLayout;

namespace coffer {

class LockGate;
class RootSheets;
class WriteFailureAlert;
class WriteFailureAlerts;

class RootView : public QWidget {
  Q_OBJECT

 public:
  enum class Face { failure, blank, welcome, shell };
  // The face the flags choose: the first that holds of failed, fresh,
  // loading; the shell when none does.
  static Face faceFor(bool didFailToLoad, bool isLoading, bool isFresh) noexcept;

  // What the window hands on to the welcome screen and the shell.
  struct Window {
    Shell::Window shell;
    SyncController* sync = nullptr;
    SyncServerSetting* syncServer = nullptr;
    std::weak_ptr<SpaceBook> spaces;
    WelcomeView::RestoreSheetBuilder restoreSheet;
    // "Try again" of the failure screen: the window's start-up once more;
    // none: the app model's bootstrap alone.
    std::function<void()> retryOpening;
  };

  // `objects.store` and `objects.navigator` must be set, `scope` too; all of
  // them, the registries, the gate and the alerts outlive the view. The
  // app lock is the gate's.
  RootView(WindowObjects objects, BudgetScope& scope, const PlacePages& pages,
           const SheetViews& views, LockGate& gate, WriteFailureAlerts& alerts, Window window,
           QWidget* parent = nullptr);
  ~RootView() override;

  Face face() const noexcept { return face_; }
  // The widget of the face shown now.
  QWidget* faceWidget() const noexcept { return faceWidget_; }
  // The shell and its banner while the shell is the face; null otherwise.
  Shell* shell() const noexcept { return shell_; }
  UndoToast* undoToast() const noexcept { return toast_; }
  RootSheets& sheets() const noexcept { return *sheets_; }
  WriteFailureAlert* alert() const noexcept { return alert_; }
  // "Try again" of the failure screen; null on other faces and for a
  // failure that trying again does not mend.
  kit::PillButton* retryButton() const noexcept { return retry_; }
  // The blank face's word that the keyring keeps the data waiting; null on
  // other faces.
  QWidget* keyringWait() const noexcept { return keyringWait_; }

 public slots:
  // Called by the window's observer of its AmountPrivacy: the face and the
  // open sheets take the new hidden-amounts flag.
  void amountPrivacyChanged();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void follow();
  QWidget* makeFace(Face face);
  // The shell's top bar goes into the window's toolbar when the window is a
  // main window.
  void placeToolBar();

  WindowObjects objects_;
  BudgetScope& scope_;
  const PlacePages& pages_;
  LockGate& gate_;
  Window window_;
  QStackedLayout* faces_;
  Face face_ = Face::blank;
  bool hasFace_ = false;
  QPointer<QWidget> faceWidget_;
  QPointer<Shell> shell_;
  QPointer<UndoToast> toast_;
  QPointer<kit::PillButton> retry_;
  QPointer<QWidget> keyringWait_;
  RootSheets* sheets_;
  WriteFailureAlert* alert_;
};

}  // namespace coffer
