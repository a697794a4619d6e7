// How a disabled control is drawn: as one layer, faded to 45 %, or only as
// far as its labels still read at 3 to 1 on what the control draws under
// them and on the grounds it stands on.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <optional>
#include <vector>

#include "app/kit/design_tokens.h"

class QWidget;

namespace coffer::kit {

// A label as a control draws it: its colour, and the fill the control draws
// under it (none when the label stands on whatever lies behind the control).
struct FadedLabel {
  QColor ink;
  std::optional<QColor> fill;
};

// The opacity a disabled control is drawn at, as one layer: 45 %, or the
// least opacity above it at which every label reads at 3 to 1 over the
// look's ground and surfaces. A translucent fill counts as laid on each.
double disabledOpacity(const std::vector<FadedLabel>& labels, const KitAppearance& look);

// The labels the kit labels inside `widget` draw (none stands on a fill of
// the widget's own).
std::vector<FadedLabel> kitLabelsIn(const QWidget& widget);

// Fades `widget` with everything in it, as one layer, to `opacity`: an
// opacity effect of its own, left off at full opacity.
void fadeAsOneLayer(QWidget& widget, double opacity);

// The painter of a paint event that draws its widget as one layer at
// `opacity`: what the widget draws over its own drawing is not faded twice.
// At full opacity it paints on the widget directly.
class FadedPainter {
 public:
  FadedPainter(QWidget* widget, double opacity);
  ~FadedPainter();
  FadedPainter(const FadedPainter&) = delete;
  FadedPainter& operator=(const FadedPainter&) = delete;

  QPainter& painter() noexcept { return layer_ ? *layerPainter_ : widgetPainter_; }

 private:
  QPainter widgetPainter_;
  double opacity_;
  std::optional<QImage> layer_;
  std::optional<QPainter> layerPainter_;
};

}  // namespace coffer::kit
