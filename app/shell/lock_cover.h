// The cover the app lock puts over one window: the lock screen while the
// lock is engaged (the mark, the name, the tagline and, by state, the
// password field with its "Unlock" button, a progress indicator or the
// message that the lock cannot be used), else the plain privacy cover while
// the application is away. A child of the window it covers, filling it.
#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

class QLabel;
class QLineEdit;
class QStackedLayout;

namespace coffer {

class LockGate;

namespace kit {
class BusyIndicator;
class KitLabel;
class PillButton;
}  // namespace kit

class LockCover : public QWidget {
  Q_OBJECT

 public:
  LockCover(LockGate& gate, QWidget* window);

  // Follows the lock: shown over the window while it covers, hidden else.
  void refresh();
  bool isShowingLockScreen() const;
  bool isShowingPrivacyCover() const;
  QLineEdit* passwordField() const noexcept { return password_; }
  kit::PillButton* unlockButton() const noexcept { return unlock_; }
  // The message of the stack or of an unavailable lock; empty when none.
  QString message() const;
  // Content of the window that came on screen while the cover is up: kept
  // under it and hidden like the rest.
  void coverLateContent(QWidget* child);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void submit();
  // What the cover lies over is hidden while it is up: out of reach of
  // assistive technology and of any picture taken of the window.
  void hideContent();
  void showContent();

  LockGate& gate_;
  QStackedLayout* pages_ = nullptr;
  QWidget* lockScreen_ = nullptr;
  QWidget* privacyCover_ = nullptr;
  QLineEdit* password_ = nullptr;
  kit::PillButton* unlock_ = nullptr;
  kit::BusyIndicator* progress_ = nullptr;
  kit::KitLabel* message_ = nullptr;
  kit::KitLabel* tagline_ = nullptr;
  bool wasLocked_ = false;
  std::vector<QPointer<QWidget>> hiddenContent_;
};

}  // namespace coffer
