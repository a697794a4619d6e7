// The texts a window's painting draws, each run with the widget that drew
// it, where it stands and in what colour: recorded by drawing the window
// onto a device that keeps the texts and draws nothing.
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

namespace coffer::testing {

struct TextRun {
  QWidget* widget = nullptr;  // the widget whose painting drew it
  QString text;
  QFont font;
  // The pen's colour with the painter's opacity folded into its alpha;
  // nothing when the pen is not one colour (a gradient, a texture).
  std::optional<QColor> color;
  // In the window's coordinates: the run's line (its advance from ascent to
  // descent), its glyphs' own bounds, and the bounds of the clip the
  // painting set (none when it set none; the widget's own edges always cut).
  QRectF line;
  QRectF ink;
  std::optional<QRectF> clip;
};

// Every run of text `window` draws now, in the order drawn. Widgets that
// draw through a picture of their own (a cached pixmap, an opacity effect
// below full opacity) give no runs for what the picture holds.
std::vector<TextRun> drawnTextRuns(QWidget& window);

// Each text `widget` draws in `window` whose glyphs pass the clip they are
// drawn in by more than half a pixel, as "text: ink L..R in clip L..R".
std::vector<std::string> cutTexts(QWidget& window, const QWidget& widget);

}  // namespace coffer::testing
