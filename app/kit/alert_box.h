// The frame every alert of the app stands in: a window-modal dialog drawn
// as a raised card (the card's rounded shape filled with `surface`, a
// hairline inside it and a soft shadow below), centred over the window or
// sheet it was opened over. Its content goes in `column()`, on the card.
// Return (or Enter) presses the button that has the keyboard focus, Escape
// rejects.
#pragma once

#include <QDialog>
#include <QMargins>
#include <QRect>

class QPainter;
class QVBoxLayout;

namespace coffer::kit {

struct KitAppearance;

// The soft shadow of a raised card, drawn without a blur: rounded layers
// from inside the card's edge to `radius` beyond it, `offset` down.
void paintRaisedShadow(QPainter& painter, const QRectF& card, double cornerRadius, double radius,
                       double offset, const KitAppearance& appearance);

class AlertBox : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kShadowRadius = 24;
  static constexpr int kShadowOffset = 8;

  explicit AlertBox(QWidget* over);

  // Where the content is laid, inside the card.
  QVBoxLayout* column() const noexcept { return column_; }
  // The card inside the box; the band around it holds the shadow.
  QRect cardRect() const;
  // The band around the card, where the desktop can draw one.
  QMargins shadowMargins() const;
  // Sets the box's geometry so that its card is centred over `area`.
  void centreCardOver(const QRect& area);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void fitToWindowing();

  QVBoxLayout* column_;
  bool shadowed_ = true;
};

}  // namespace coffer::kit
