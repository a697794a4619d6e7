// What a drawn window shows wrong, found by walking its widgets: a text too
// faint on what lies behind it, a control's edge too faint, a label cut short
// without an ellipsis, a widget lying outside its window.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace coffer::testing {

enum class FindingKind { faintText, faintBoundary, clippedText, outsideWindow };

struct PageFinding {
  FindingKind kind;
  QString widget;  // the class and its text or object name
  QString detail;  // the ratio measured or the room asked and given
};

QString kindName(FindingKind kind);
QString describe(const PageFinding& finding);

struct PageCheckOptions {
  // A widget laid over the window to dim it (a sheet's scrim): what it
  // covers is inactive, and its contrast is not asked.
  std::function<bool(const QWidget&)> isBackdrop;
  // A widget shown in the middle of a change on purpose (a card arriving):
  // neither it nor its content is asked for contrast.
  std::function<bool(const QWidget&)> isMidway;
  bool contrast = true;  // texts' and controls' edges
  bool layout = true;    // clipped labels, widgets outside the window
};

// The findings in `window`, shown and laid out. Texts and edges are measured
// from the pixels: each text widget is drawn with and without its text (and
// each control with and without itself), and the contrast of the drawn ink
// with the pixel it covers is taken at its best, so a text's own colour, any
// opacity or dimming on the way, and the real ground under it all count.
// Disabled widgets' contrast is not asked. The widgets are left as found.
// At a device pixel ratio of 2 a small text's stems reach its full colour;
// at 1 a short thin word can read a little fainter than it is.
std::vector<PageFinding> pageFindings(QWidget& window, const PageCheckOptions& options = {});

// The WCAG threshold for a text in `font`: 3 for large text (18 pt, or
// 14 pt bold), else 4.5.
double requiredTextContrast(const QFont& font);

}  // namespace coffer::testing
