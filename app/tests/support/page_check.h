// What a drawn window shows wrong, found by walking its widgets and the texts
// its painting draws: a text too faint on what lies behind it, a control's
// edge too faint, a label cut short without an ellipsis, a text cut at a
// widget's edge, an amount cut short with an ellipsis, a widget lying outside
// its window, a control of Qt's own drawn in Qt's own look, a switch drawn
// with its knob still on the way.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace coffer::testing {

enum class FindingKind {
  faintText,
  faintBoundary,
  clippedText,
  cutText,
  elidedAmount,
  outsideWindow,
  qtWidget,
  midTravel,
};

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
  // Where to leave the window as the check draws it whole, laid out and at
  // rest (it is drawn whole for the painted texts' contrast anyway).
  QImage* drawn = nullptr;
  bool contrast = true;   // texts' and controls' edges
  bool layout = true;     // clipped and cut texts, elided amounts, widgets outside the window,
                          // switches mid-travel
  bool qtWidgets = true;  // Qt's own controls
};

// The findings in `window`, shown and laid out. Texts and edges are measured
// from the pixels: each text widget is drawn with and without its text (and
// each control with and without itself), and the contrast of the drawn ink
// with the pixel it covers is taken at its best, so a text's own colour, any
// opacity or dimming on the way, and the real ground under it all count.
// The texts a widget paints itself (a list's rows, a chart's labels) are
// found by drawing the window once onto a device that keeps its texts: each
// run is measured in the window's picture, its ground the commonest colour
// under its line and its ink the pixel that goes furthest from that ground
// toward the run's colour. A disabled widget's text needs 3 to 1. A text's
// glyphs reaching past its widget's edge, or past the clip its painting
// set, are cut (scrolled content only across its view); an amount or date
// drawn with an ellipsis after a digit is elided. The widgets are left as
// found. At a device pixel ratio of 2 a small text's stems reach its full
// colour; at 1 a short thin word can read a little fainter than it is.
std::vector<PageFinding> pageFindings(QWidget& window, const PageCheckOptions& options = {});

// The WCAG threshold for a text in `font`: 3 for large text (18 pt, or
// 14 pt bold), else 4.5.
double requiredTextContrast(const QFont& font);

// Whether `widget` is a control of Qt's own in Qt's own look: a push, tool
// or radio button, a check box, a combo box, a spin box or date field with
// Qt's arrows, a slider, dial, progress bar, group box, calendar or button
// box of Qt's class itself (not a class of ours derived from it). A spin
// box without arrows is a field of the kit's style sheet; a calendar inside
// the kit's date field and the parts Qt builds inside its own widgets are
// the kit's and Qt's business.
bool isQtOwnControl(const QWidget& widget);

// Whether a text shown cut with an ellipsis cuts an amount or a date: a
// digit stands before the ellipsis (separators and spaces aside).
bool elidesAFigure(const QString& text);

}  // namespace coffer::testing
