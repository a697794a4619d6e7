// The small summary beside the desktop's tray: what was spent today, a line
// about today's recording and two actions, opening the main window and
// hiding or showing amounts. While the app lock is not unlocked it shows no
// figures. The tray icon opens it as a frameless popup near the pointer;
// the icon's context menu holds the same two actions. Without a tray on the
// desktop there is no icon and nothing is shown.
#pragma once

#include <QIcon>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "app/kit/pressable.h"
#include "core/money/money.h"

class QMenu;
class QSystemTrayIcon;

namespace coffer {

class AmountPrivacy;
class AppLock;
class CofferStore;
class LockGate;

namespace kit {
class AmountText;
class KitLabel;
class UnconvertibleNotice;
}  // namespace kit

// Expense of today's summary; before it is loaded, zero in the base currency
// (euros without a ledger).
Money summarySpentToday(const CofferStore& store);
// The line under the amount, in the interface language.
std::string summaryCaption(const CofferStore& store);

// The product's mark, bold cut, filled black on 18 by 18 with the even-odd
// rule; made once and kept.
const QIcon& menuBarIcon();

// Brings the first main window (a plain top-level window, not a dialog, a
// tool window or a popup) forward, restoring it when minimised; without one
// calls `openNew`.
void bringMainWindowForward(const std::function<void()>& openNew);

// One action row: the title in the ink on a `surface2` fill shown while the
// pointer is over it.
class MenuBarAction : public kit::PressableArea {
  Q_OBJECT

 public:
  explicit MenuBarAction(const QString& title, QWidget* parent = nullptr);
  QString title() const { return title_; }
  void setTitle(const QString& title);
  bool isHovering() const noexcept { return hovering_; }
  // The fill's opacity drawn now: eased towards 1 while hovering, 0 after.
  double fillOpacity() const noexcept { return fill_; }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QString title_;
  void fadeTo(double opacity);

  kit::KitLabel* label_;
  bool hovering_ = false;
  double fill_ = 0;
  QVariantAnimation fade_;
};

class MenuBarSummary : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 220;

  // `openMainWindow` brings the main window forward or opens one.
  MenuBarSummary(CofferStore& store, AppLock& lock, AmountPrivacy& privacy,
                 std::function<void()> openMainWindow, QWidget* parent = nullptr);

  QWidget* lockedNote() const noexcept { return locked_; }
  QWidget* figures() const noexcept { return figures_; }
  kit::AmountText* amount() const noexcept { return amount_; }
  kit::KitLabel* caption() const noexcept { return caption_; }
  kit::UnconvertibleNotice* notice() const noexcept { return notice_; }
  MenuBarAction* openAction() const noexcept { return open_; }
  MenuBarAction* privacyAction() const noexcept { return privacyAction_; }

  // Reads the store, the lock and the privacy setting again.
  void refresh();
  void toggleAmounts();

 signals:
  // The privacy setting was changed here.
  void amountsToggled();

 protected:
  bool event(QEvent* event) override;

 private:
  void fitHeight();

  CofferStore& store_;
  AppLock& lock_;
  AmountPrivacy& privacy_;
  QWidget* locked_;
  QWidget* figures_;
  kit::AmountText* amount_;
  kit::KitLabel* caption_;
  kit::UnconvertibleNotice* notice_;
  MenuBarAction* open_;
  MenuBarAction* privacyAction_;
};

// The tray icon with its popup and context menu.
class MenuBarExtra : public QObject {
  Q_OBJECT

 public:
  MenuBarExtra(CofferStore& store, AppLock& lock, AmountPrivacy& privacy,
               std::function<void()> openMainWindow, QObject* parent = nullptr);
  ~MenuBarExtra() override;

  // None while the desktop has no tray.
  QSystemTrayIcon* trayIcon() const noexcept { return tray_.get(); }
  MenuBarSummary* summary() const noexcept { return summary_; }
  QMenu* contextMenu() const noexcept { return menu_.get(); }
  // The popup at `where` (screen coordinates), kept on its screen.
  void showPopup(const QPoint& where);
  void refresh();
  // Refreshes whenever the gate reports a change of the lock, so locking
  // while the popup is open hides the figures at once.
  void followLockGate(LockGate& gate);

 private:
  void refreshMenu();

  AppLock& lock_;
  AmountPrivacy& privacy_;
  std::unique_ptr<QWidget> popup_;
  MenuBarSummary* summary_;
  std::unique_ptr<QMenu> menu_;
  std::unique_ptr<QSystemTrayIcon> tray_;
};

}  // namespace coffer
