/*
 * Finds out which texts a window draws, where, and whether their clip cuts them, without painting
 * a pixel. drawnTextRuns() renders the window onto a device whose paint engine discards shapes and
 * images and adds each text item to a list, with its boxes mapped to window coordinates.
 * cutTexts() goes through that list for one widget and reports the texts whose ink reaches past
 * the clip. Engine and device hold only references to the window and the list, so both must
 * outlive the render.
 */
#include "app/tests/support/text_runs.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <climits>

namespace coffer::testing {

namespace {

// Keeps each text drawn and draws nothing else.
class TextKeepingEngine final : public QPaintEngine {
 public:
  // QPainter emulates features an engine does not claim; claiming them all hands the drawing over
  // as it is.
  TextKeepingEngine(const QWidget& window, std::vector<TextRun>& runs)
      : QPaintEngine(AllFeatures), window_(window), runs_(runs) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  Type type() const override { return User; }

  // These stay empty on purpose: several of the base class versions pass the shape on to another
  // draw call.
  void drawRects(const QRect*, int) override {}
  void drawRects(const QRectF*, int) override {}
  void drawLines(const QLine*, int) override {}
  void drawLines(const QLineF*, int) override {}
  void drawEllipse(const QRectF&) override {}
  void drawEllipse(const QRect&) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPoints(const QPointF*, int) override {}
  void drawPoints(const QPoint*, int) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}

  void drawTextItem(const QPointF& origin, const QTextItem& item) override {
    QPainter* drawing = painter();
    auto* widget = drawing != nullptr ? dynamic_cast<QWidget*>(drawing->device()) : nullptr;
    // Without a widget there is no position in the window to map to, so such text is left out.
    if (widget == nullptr || item.text().isEmpty()) return;
    // The painter of a widget starts at the widget's corner.
    const QTransform toWindow = drawing->combinedTransform() *
                                QTransform::fromTranslate(widget->mapTo(&window_, QPoint()).x(),
                                                          widget->mapTo(&window_, QPoint()).y());
    TextRun run;
    run.widget = widget;
    run.text = item.text();
    run.font = item.font();
    const QPen pen = drawing->pen();
    // Only a solid pen has one colour to report; otherwise `color` stays as TextRun sets it. The
    // painter's opacity is multiplied in, so alpha 0.8 at opacity 0.5 gives 0.4.
    if (pen.style() != Qt::NoPen && pen.brush().style() == Qt::SolidPattern) {
      QColor color = pen.color();
      color.setAlphaF(static_cast<float>(color.alphaF() * drawing->opacity()));
      run.color = color;
    }
    // The origin lies on the baseline, so the line box starts one ascent above it: baseline 20
    // with ascent 12 and descent 4 spans 8 to 24.
    run.line = toWindow.mapRect(QRectF(origin.x(), origin.y() - item.ascent(), item.width(),
                                       item.ascent() + item.descent()));
    run.ink = toWindow.mapRect(
        QFontMetricsF(item.font()).tightBoundingRect(item.text()).translated(origin));
    // The clip comes in the painter's logical coordinates and needs the same mapping as the text.
    // Without clipping it stays unset, and cutTexts() skips the run.
    if (drawing->hasClipping()) run.clip = toWindow.mapRect(drawing->clipBoundingRect());
    runs_.push_back(std::move(run));
  }

 private:
  const QWidget& window_;
  std::vector<TextRun>& runs_;
};

// A device of the window's size and resolution that paints nowhere.
class TextKeepingDevice final : public QPaintDevice {
 public:
  TextKeepingDevice(const QWidget& window, std::vector<TextRun>& runs)
      : window_(window), engine_(window, runs) {}
  ~TextKeepingDevice() override = default;

  QPaintEngine* paintEngine() const override { return &engine_; }

 protected:
  // Reports the window's own size and resolution, so that texts are measured as for the window
  // itself.
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return window_.width();
      case PdmHeight:
        return window_.height();
      case PdmWidthMM:
        return window_.widthMM();
      case PdmHeightMM:
        return window_.heightMM();
      case PdmNumColors:
        return INT_MAX;
      case PdmDepth:
        return 32;
      case PdmDpiX:
        return window_.logicalDpiX();
      case PdmDpiY:
        return window_.logicalDpiY();
      case PdmPhysicalDpiX:
        return window_.physicalDpiX();
      case PdmPhysicalDpiY:
        return window_.physicalDpiY();
      case PdmDevicePixelRatio:
        // A ratio of 1 keeps coordinates in logical pixels, the unit of the widget positions; the
        // scaled form below must state the same ratio.
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    }
    return 0;
  }

 private:
  const QWidget& window_;
  // Mutable because paintEngine() is const but has to hand out a pointer the painter can draw
  // through.
  mutable TextKeepingEngine engine_;
};

}  // namespace

std::vector<TextRun> drawnTextRuns(QWidget& window) {
  std::vector<TextRun> runs;
  TextKeepingDevice device(window, runs);
  window.render(&device, QPoint(), QRegion(),
                QWidget::DrawWindowBackground | QWidget::DrawChildren);
  return runs;
}

std::vector<std::string> cutTexts(QWidget& window, const QWidget& widget) {
  std::vector<std::string> cut;
  for (const TextRun& run : drawnTextRuns(window)) {
    // Text of child widgets does not count, only what `widget` draws itself. Blank texts leave no
    // ink to cut.
    if (run.widget != &widget || !run.clip || run.ink.isEmpty()) continue;
    // Half a pixel of slack on each side absorbs rounding: with a clip ending at 50, ink up to
    // 50.4 passes and 50.6 is reported. All four sides are tested but the message gives left and
    // right only, so a text cut at the top can show numbers that fit.
    if (run.clip->adjusted(-0.5, -0.5, 0.5, 0.5).contains(run.ink)) continue;
    cut.push_back(QStringLiteral("%1: ink %2..%3 in clip %4..%5")
                      .arg(run.text)
                      .arg(run.ink.left())
                      .arg(run.ink.right())
                      .arg(run.clip->left())
                      .arg(run.clip->right())
                      .toStdString());
  }
  return cut;
}

}  // namespace coffer::testing
