// Rows and tiles that act as buttons without looking like one: the content
// is shown unchanged, the whole rectangle takes the pointer, and it dims to
// 60 % while pressed (easing out over 60 ms on press, 150 ms on release;
// reduced motion does not change it). Disabled, it is drawn at 45 %, or only
// as faded as lets its labels read at 3 to 1.
#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>
#include <vector>

#include "app/kit/disabled_look.h"

class QGraphicsOpacityEffect;

namespace coffer::kit {

class PressableArea : public QAbstractButton {
  Q_OBJECT

 public:
  explicit PressableArea(QWidget* parent = nullptr);

  // The opacity drawn now.
  double drawnOpacity() const noexcept;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // The labels it shows, which its disabled look must leave readable: its
  // kit labels' unless it draws its own.
  virtual std::vector<FadedLabel> shownLabels() const;

 private:
  double restingOpacity() const;

  void animateTo(double opacity, int milliseconds);

  void setOpacity(double opacity);

  QGraphicsOpacityEffect* effect_;
  QVariantAnimation fade_;
};

}  // namespace coffer::kit
