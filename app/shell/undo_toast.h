// The banner of the app model's undo offer, floating bottom-centre over a
// main window: the offer's text and "Undo". It decides nothing about the
// offer's life, which is the app model's: it shows while the offer is set
// and leaves when it is settled, taken back, withdrawn or replaced (a new
// offer swaps the banner).
//
// Undo is reached three ways: the button, Ctrl+Z while the banner shows
// (even from a text field with an undo of its own: while the banner is up
// the shortcut is the banner's, as its button's key; otherwise the field
// keeps its Ctrl+Z) and the accessibility action "Undo".
//
// UndoSettling ends the pending offer for good when the window goes to the
// background: minimised, hidden, closed, or the program quitting. Losing
// the focus to another window is not going to the background.
#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>

#include "app/kit/density_motion.h"
#include "core/support/uuid.h"

class QAbstractButton;
class QGraphicsOpacityEffect;
class QShortcut;

namespace coffer {

class CofferStore;

namespace kit {
class KitLabel;
}

class UndoToast : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBottomMargin = 24;
  static constexpr int kMinimumHeight = 40;
  static constexpr double kCornerRadius = 10;
  // Between the banner and a bar floating along the window's bottom.
  static constexpr int kChromeGap = 8;
  // How far below its place the banner starts and ends its travel.
  static constexpr int kTravel = kBottomMargin + kMinimumHeight;

  // Laid over `window` (its parent), following its size.
  UndoToast(CofferStore& store, QWidget* window, kit::Density density = kit::kDefaultDensity);

  // The side margins: the compact density has the wider one.
  static int sideMargin(kit::Density density) noexcept;
  void setDensity(kit::Density density);

  // Whether the banner is up (also while it travels in).
  bool isShown() const noexcept { return shown_.has_value(); }
  QString message() const;
  kit::KitLabel* messageLabel() const noexcept { return message_; }
  QAbstractButton* undoButton() const noexcept { return button_; }
  QShortcut* shortcut() const noexcept { return shortcut_; }
  // Where the banner rests in the window: above any bar floating along its
  // bottom.
  QRect restingGeometry() const;
  bool isMoving() const;

  // Takes the offer back through the app model; nothing without one.
  void undo();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void follow();
  void place();
  void animate(bool arriving);

  CofferStore& store_;
  QPointer<QWidget> window_;
  kit::Density density_;
  kit::KitLabel* message_;
  QAbstractButton* button_;
  QShortcut* shortcut_;
  QGraphicsOpacityEffect* opacity_;
  QVariantAnimation motion_;
  // The id of the offer the banner shows.
  std::optional<Uuid> shown_;
  // 0 below the window and clear, 1 at rest.
  double presence_ = 0;
};

class UndoSettling : public QObject {
  Q_OBJECT

 public:
  // How long quitting waits for the offer to be settled.
  static constexpr int kQuitWaitMilliseconds = 5000;

  UndoSettling(CofferStore& store, QWidget* window);

  // Run as the program quits: ends the offer and runs the event loop here
  // until it is settled, for at most the wait.
  void settleBeforeQuit();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void settle();

  CofferStore& store_;
  QPointer<QWidget> window_;
};

}  // namespace coffer
