#include "app/tests/support/page_check.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsEffect>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "app/kit/amount_text.h"
#include "app/kit/choice_menu.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/switch_style.h"

namespace coffer::testing {

namespace {

constexpr double kBoundaryContrast = 3.0;

double relativeLuminance(QRgb pixel) {
  static const std::array<double, 256> linear = [] {
    std::array<double, 256> table{};
    for (int i = 0; i < 256; ++i) {
      const double value = i / 255.0;
      table[i] = value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    }
    return table;
  }();
  return 0.2126 * linear[qRed(pixel)] + 0.7152 * linear[qGreen(pixel)] +
         0.0722 * linear[qBlue(pixel)];
}

// The best contrast of a pixel of `with` on the same pixel of `without`,
// over the pixels that differ; nothing when none does.
std::optional<double> inkContrast(const QImage& with, const QImage& without) {
  std::optional<double> best;
  for (int y = 0; y < with.height(); ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(with.constScanLine(y));
    const auto* b = reinterpret_cast<const QRgb*>(without.constScanLine(y));
    for (int x = 0; x < with.width(); ++x) {
      if (a[x] == b[x]) continue;
      const auto [dark, light] = std::minmax({relativeLuminance(a[x]), relativeLuminance(b[x])});
      best = std::max(best.value_or(1.0), (light + 0.05) / (dark + 0.05));
    }
  }
  return best;
}

QRect rectInWindow(const QWidget& widget) {
  return {widget.mapTo(widget.window(), QPoint()), widget.size()};
}

// `area` of `window` as it is drawn now. Grabbed as the pictures are: the
// other ways of rendering draw a widget under a graphics effect of its own
// drawing at twice its offset.
QImage drawnArea(QWidget& window, const QRect& area) {
  return window.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

// A graphics effect keeps the picture of its widget drawn while it was
// below full opacity, where it was drawn, and a fully opaque effect draws
// that picture again until the widget itself changes: an area of the window
// drawn on its own would show it out of place. The effects forget it.
void forgetEffectPictures(const QList<QWidget*>& widgets) {
  for (QWidget* widget : widgets) {
    QGraphicsEffect* effect = widget->graphicsEffect();
    if (effect == nullptr || !effect->isEnabled()) continue;
    const QSignalBlocker quiet(effect);
    effect->setEnabled(false);
    effect->setEnabled(true);
  }
}

// Swallows the paint events of the widgets it holds.
class PaintEater final : public QObject {
 public:
  void eat(QWidget& widget) {
    eaten_.insert(&widget);
    widget.installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    return event->type() == QEvent::Paint && eaten_.contains(watched);
  }

 private:
  QSet<QObject*> eaten_;
};

// Holds a widget at its size while its text is away, so no layout run
// meanwhile moves anything; once let go, the layout is as it was.
class Pinned {
 public:
  explicit Pinned(QWidget& widget)
      : widget_(widget), minimum_(widget.minimumSize()), maximum_(widget.maximumSize()) {
    widget.setFixedSize(widget.size());
  }
  ~Pinned() {
    widget_.setMinimumSize(minimum_);
    widget_.setMaximumSize(maximum_);
    settleLayouts();
  }
  Pinned(const Pinned&) = delete;
  Pinned& operator=(const Pinned&) = delete;

  static void settleLayouts() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  }

 private:
  QWidget& widget_;
  QSize minimum_;
  QSize maximum_;
};

// A text a widget draws, with a way to take it away and put it back, its
// signals blocked meanwhile (nothing listening learns of it).
struct DrawnText {
  QString text;
  std::function<void()> takeAway;
  std::function<void()> putBack;
};

// The kit's switch and check box draw a label of their own.
template <class Toggle>
void labelled(std::vector<DrawnText>& texts, Toggle& toggle) {
  if (toggle.label().isEmpty()) return;
  const QString text = toggle.label();
  texts.push_back({text, [&toggle] { toggle.setLabel(QString()); },
                   [&toggle, text] { toggle.setLabel(text); }});
}

std::vector<DrawnText> drawnTexts(QWidget& widget) {
  std::vector<DrawnText> texts;
  if (auto* label = qobject_cast<QLabel*>(&widget)) {
    if (label->text().isEmpty() || !label->pixmap().isNull()) return texts;
    const QString text = label->text();
    texts.push_back(
        {text, [label] { label->setText(QString()); }, [label, text] { label->setText(text); }});
  } else if (auto* toggle = qobject_cast<kit::TallyfernSwitch*>(&widget)) {
    labelled(texts, *toggle);
  } else if (auto* box = qobject_cast<kit::TallyfernCheckbox*>(&widget)) {
    labelled(texts, *box);
  } else if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
    if (button->text().isEmpty()) return texts;
    const QString text = button->text();
    texts.push_back({text, [button] { button->setText(QString()); },
                     [button, text] { button->setText(text); }});
  } else if (auto* field = qobject_cast<QLineEdit*>(&widget)) {
    const QString text = field->text();
    const QString placeholder = field->placeholderText();
    const int cursor = field->cursorPosition();
    // The placeholder shows only while the field is empty.
    if (!text.isEmpty()) {
      texts.push_back({text,
                       [field] {
                         field->setPlaceholderText(QString());
                         field->setText(QString());
                       },
                       [field, text, placeholder, cursor] {
                         field->setText(text);
                         field->setCursorPosition(cursor);
                         field->setPlaceholderText(placeholder);
                       }});
    } else if (!placeholder.isEmpty()) {
      texts.push_back({placeholder, [field] { field->setPlaceholderText(QString()); },
                       [field, placeholder] { field->setPlaceholderText(placeholder); }});
    }
  } else if (auto* menuField = qobject_cast<kit::MenuFieldLabel*>(&widget)) {
    if (menuField->text().isEmpty()) return texts;
    const QString text = menuField->text();
    texts.push_back({text, [menuField] { menuField->setText(QString()); },
                     [menuField, text] { menuField->setText(text); }});
  }
  return texts;
}

// The checkable row that `widget`, a mark, shows the state of: a row that
// is one button is named by its texts and shows its state by its marks.
const kit::RowButton* rowShownByMark(const QWidget& widget) {
  if (qobject_cast<const kit::SymbolMark*>(&widget) == nullptr) return nullptr;
  for (const QWidget* w = widget.parentWidget(); w != nullptr; w = w->parentWidget()) {
    if (const auto* row = qobject_cast<const kit::RowButton*>(w))
      return row->isCheckable() ? row : nullptr;
  }
  return nullptr;
}

// A control whose own drawing is what shows it or its state: a check box,
// a switch, a slider, a checkable row's mark (WCAG 1.4.11). A button or a
// field named by its text needs no edge of its own, nor does a row that is
// one button (what it draws under its content is the form's row tile); a
// scroll bar is the toolkit's.
bool showsItselfByItsDrawing(const QWidget& widget) {
  if (rowShownByMark(widget) != nullptr) return true;
  if (qobject_cast<const kit::RowButton*>(&widget) != nullptr) return false;
  if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
    return button->isCheckable();
  return qobject_cast<const QAbstractSlider*>(&widget) != nullptr &&
         qobject_cast<const QScrollBar*>(&widget) == nullptr;
}

// Whether `upper` is drawn over `lower` where they meet.
bool stackedAbove(const QWidget& upper, const QWidget& lower) {
  std::vector<const QWidget*> lowerChain;
  for (const QWidget* w = &lower; w != nullptr; w = w->parentWidget()) lowerChain.push_back(w);
  const QWidget* branch = &upper;
  for (const QWidget* w = &upper; w != nullptr; branch = w, w = w->parentWidget()) {
    const auto found = std::find(lowerChain.begin(), lowerChain.end(), w);
    if (found == lowerChain.end()) continue;
    if (w == &upper) return false;                 // the lower one lies inside the upper one
    if (found == lowerChain.begin()) return true;  // the upper one lies inside
    const QObjectList& siblings = w->children();
    return siblings.indexOf(branch) > siblings.indexOf(*(found - 1));
  }
  return false;
}

bool insideScrolledContent(const QWidget& widget) {
  for (const QWidget* w = widget.parentWidget(); w != nullptr && !w->isWindow();
       w = w->parentWidget()) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
    if (area != nullptr && area->viewport() == w) return true;
  }
  return false;
}

// Whether a figure is cut: it shrinks to fit down to its limit, and one
// that may not shrink is cut with an ellipsis when it is one piece.
std::optional<QString> clippedBy(const kit::AmountText& figure) {
  const int needed = figure.minimumSizeHint().width();
  if (needed <= figure.width()) return std::nullopt;
  const bool shrinks = figure.look().shrinkTo || kit::AmountText::shrinkFactor(figure.amountSize());
  if (!shrinks && figure.pieces().size() == 1) return std::nullopt;
  return QStringLiteral("needs %1 px wide at its smallest, has %2").arg(needed).arg(figure.width());
}

// Whether a label's text is cut short without the ellipsis it asked for.
std::optional<QString> clippedBy(const QLabel& label) {
  if (label.text().isEmpty() || !label.pixmap().isNull()) return std::nullopt;
  if (const auto* figure = qobject_cast<const kit::AmountText*>(&label)) return clippedBy(*figure);
  if (const auto* kitLabel = qobject_cast<const kit::KitLabel*>(&label)) {
    // An elided kit label asks for no more than its ellipsis.
    const QFontMetrics metrics(kitLabel->font());
    const QSize ellipsis(metrics.horizontalAdvance(QStringLiteral("…")), metrics.height());
    if (!kitLabel->wordWrap() && kitLabel->minimumSizeHint() == ellipsis) return std::nullopt;
  }
  if (label.wordWrap()) {
    const int needed = label.heightForWidth(label.width());
    if (needed <= label.height()) return std::nullopt;
    return QStringLiteral("needs %1 px high, has %2").arg(needed).arg(label.height());
  }
  const QSize needed = label.sizeHint();
  if (needed.width() <= label.width() && needed.height() <= label.height()) return std::nullopt;
  return QStringLiteral("needs %1×%2, has %3×%4")
      .arg(needed.width())
      .arg(needed.height())
      .arg(label.width())
      .arg(label.height());
}

QString nameOf(const QWidget& widget) {
  QString name = QString::fromLatin1(widget.metaObject()->className());
  const std::vector<DrawnText> texts = drawnTexts(const_cast<QWidget&>(widget));
  if (!texts.empty()) {
    QString text = texts.front().text.simplified();
    if (text.size() > 48) text = text.left(47) + QStringLiteral("…");
    return name + QStringLiteral(" \"") + text + QLatin1Char('"');
  }
  if (!widget.objectName().isEmpty()) return name + QLatin1Char(' ') + widget.objectName();
  if (!widget.accessibleName().isEmpty())
    return name + QStringLiteral(" [") + widget.accessibleName() + QLatin1Char(']');
  return name;
}

QString ratio(double value) { return QString::number(std::floor(value * 100) / 100, 'f', 2); }

}  // namespace

QString kindName(FindingKind kind) {
  switch (kind) {
    case FindingKind::faintText:
      return QStringLiteral("faint text");
    case FindingKind::faintBoundary:
      return QStringLiteral("faint control edge");
    case FindingKind::clippedText:
      return QStringLiteral("clipped text");
    case FindingKind::outsideWindow:
      return QStringLiteral("outside its window");
  }
  return {};
}

QString describe(const PageFinding& finding) {
  return kindName(finding.kind) + QStringLiteral(": ") + finding.widget + QStringLiteral(" (") +
         finding.detail + QLatin1Char(')');
}

double requiredTextContrast(const QFont& font) {
  // WCAG's points are CSS points, three quarters of a pixel.
  const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
  const double points = pixels * 0.75;
  const bool large = points >= 18 || (points >= 14 && font.weight() >= QFont::Bold);
  return large ? 3.0 : 4.5;
}

std::vector<PageFinding> pageFindings(QWidget& window, const PageCheckOptions& options) {
  std::vector<PageFinding> findings;
  Pinned::settleLayouts();
  QList<QWidget*> widgets = window.findChildren<QWidget*>();
  widgets.removeIf([&](QWidget* w) { return w->window() != &window || !w->isVisible(); });
  forgetEffectPictures(widgets);
  std::vector<const QWidget*> backdrops;
  if (options.isBackdrop) {
    for (const QWidget* w : widgets)
      if (options.isBackdrop(*w)) backdrops.push_back(w);
  }
  const auto dimmed = [&](const QWidget& widget) {
    if (options.isMidway) {
      for (const QWidget* w = &widget; w != nullptr && w != &window; w = w->parentWidget())
        if (options.isMidway(*w)) return true;
    }
    const QRect area = rectInWindow(widget);
    return std::any_of(backdrops.begin(), backdrops.end(), [&](const QWidget* backdrop) {
      return backdrop != &widget && rectInWindow(*backdrop).intersects(area) &&
             stackedAbove(*backdrop, widget);
    });
  };

  for (QWidget* widget : widgets) {
    const QRect area = rectInWindow(*widget);
    if (options.layout && !area.isEmpty() && !window.rect().contains(area) &&
        !insideScrolledContent(*widget)) {
      findings.push_back({FindingKind::outsideWindow, nameOf(*widget),
                          QStringLiteral("at %1,%2 %3×%4 in %5×%6")
                              .arg(area.x())
                              .arg(area.y())
                              .arg(area.width())
                              .arg(area.height())
                              .arg(window.width())
                              .arg(window.height())});
    }
    const auto* label = qobject_cast<const QLabel*>(widget);
    if (options.layout && label != nullptr) {
      if (std::optional<QString> room = clippedBy(*label))
        findings.push_back({FindingKind::clippedText, nameOf(*widget), *room});
    }

    if (!options.contrast || !widget->isEnabled() || dimmed(*widget)) continue;
    const QRect shown =
        widget->visibleRegion().boundingRect().translated(area.topLeft()) & window.rect();
    if (shown.isEmpty()) continue;
    // Scrolled content cut at the viewport's edge to less than a line shows
    // the tops of its letters only: too little to measure.
    if (insideScrolledContent(*widget) && shown.height() < area.height() &&
        shown.height() < widget->fontMetrics().height())
      continue;
    const QSignalBlocker quiet(widget);
    const std::vector<DrawnText> texts = drawnTexts(*widget);
    const QImage withText = drawnArea(window, shown);
    for (const DrawnText& text : texts) {
      QImage bare;
      {
        const Pinned pinned(*widget);
        text.takeAway();
        bare = drawnArea(window, shown);
        text.putBack();
      }
      const double required = requiredTextContrast(widget->font());
      const std::optional<double> measured = inkContrast(withText, bare);
      if (measured && *measured < required) {
        findings.push_back(
            {FindingKind::faintText, nameOf(*widget),
             QStringLiteral("%1:1, needs %2:1").arg(ratio(*measured)).arg(required)});
      }
    }
    if (!showsItselfByItsDrawing(*widget)) continue;
    // The control's own drawing without its text or its content against
    // what lies behind it.
    QImage own;
    QImage behind;
    {
      const Pinned pinned(*widget);
      PaintEater eater;
      for (QWidget* inside : widget->findChildren<QWidget*>()) eater.eat(*inside);
      for (const DrawnText& text : texts) text.takeAway();
      own = drawnArea(window, shown);
      eater.eat(*widget);
      behind = drawnArea(window, shown);
      for (const DrawnText& text : texts) text.putBack();
    }
    const std::optional<double> edge = inkContrast(own, behind);
    if (edge && *edge < kBoundaryContrast) {
      const kit::RowButton* row = rowShownByMark(*widget);
      findings.push_back({FindingKind::faintBoundary,
                          row != nullptr ? nameOf(*row) + QStringLiteral(" mark") : nameOf(*widget),
                          QStringLiteral("%1:1, needs 3:1").arg(ratio(*edge))});
    }
  }
  return findings;
}

}  // namespace coffer::testing
