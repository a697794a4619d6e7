#include "app/tests/support/page_check.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDial>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGraphicsEffect>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <QVariant>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <typeindex>
#include <typeinfo>

#include "app/kit/amount_text.h"
#include "app/kit/choice_menu.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/switch_style.h"
#include "app/tests/support/text_runs.h"

namespace coffer::testing {

namespace {

constexpr double kBoundaryContrast = 3.0;
// What a disabled control's text needs to read as there at all.
constexpr double kDisabledTextContrast = 3.0;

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

std::optional<QString> squeezedIn(const QScrollArea& area) {
  const QWidget* content = area.widget();
  if (!area.widgetResizable() || content == nullptr || content->layout() == nullptr ||
      !content->layout()->hasHeightForWidth())
    return std::nullopt;
  const int needed = content->heightForWidth(content->width());
  if (needed <= content->height()) return std::nullopt;
  return QStringLiteral("its content needs %1 px high, has %2").arg(needed).arg(content->height());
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

// The widget a reader knows a run of text by: a view's, not its viewport's.
const QWidget& shownAs(const QWidget& widget) {
  const auto* area = qobject_cast<const QAbstractScrollArea*>(widget.parentWidget());
  return area != nullptr && area->viewport() == &widget ? *area : widget;
}

QString runName(const TextRun& run) {
  QString text = run.text.simplified();
  if (text.size() > 48) text = text.left(47) + QStringLiteral("…");
  return QString::fromLatin1(shownAs(*run.widget).metaObject()->className()) +
         QStringLiteral(" \"") + text + QLatin1Char('"');
}

// Whether a run is one of the texts the widget-by-widget measure already
// takes away and puts back (whole, or elided).
bool measuredWithItsWidget(const TextRun& run, const std::vector<DrawnText>& texts) {
  QString shown = run.text;
  if (shown.endsWith(QStringLiteral("…"))) shown.chop(1);
  shown = shown.trimmed();
  return std::any_of(texts.begin(), texts.end(),
                     [&](const DrawnText& text) { return text.text.contains(shown); });
}

QString colourName(QRgb pixel) { return QColor(pixel).name(QColor::HexRgb).toUpper(); }

struct RunInk {
  double contrast;
  QRgb ink;
  QRgb ground;
};

// A run's contrast in `picture` (the window drawn at its pixel ratio) over
// `area`: the ground is the commonest colour there, the ink the pixel that
// lies furthest from it toward the run's colour, off that line by no more
// than antialiasing and rounding move it. Nothing when no pixel shows the
// run (it is covered, or drawn in its ground's colour exactly).
std::optional<RunInk> runInk(const QImage& picture, const QRect& area, QColor color) {
  if (area.isEmpty()) return std::nullopt;
  QHash<QRgb, int> counts;
  counts.reserve(64);
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = area.left(); x <= area.right(); ++x) ++counts[line[x] | 0xFF000000u];
  }
  QRgb ground = 0;
  int most = 0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > most) {
      most = it.value();
      ground = it.key();
    }
  }
  const double gr = qRed(ground), gg = qGreen(ground), gb = qBlue(ground);
  const double er = color.red() - gr, eg = color.green() - gg, eb = color.blue() - gb;
  const double reach = er * er + eg * eg + eb * eb;
  if (reach < 1) return RunInk{1.0, ground, ground};
  std::optional<QRgb> ink;
  double furthest = 0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    const QRgb pixel = it.key();
    const double dr = qRed(pixel) - gr, dg = qGreen(pixel) - gg, db = qBlue(pixel) - gb;
    const double along = (dr * er + dg * eg + db * eb) / reach;
    if (along <= furthest || along > 1.15) continue;
    const double offR = dr - along * er, offG = dg - along * eg, offB = db - along * eb;
    if (offR * offR + offG * offG + offB * offB > 12.0 * 12.0) continue;
    furthest = along;
    ink = pixel;
  }
  if (!ink) return std::nullopt;
  const auto [dark, light] = std::minmax({relativeLuminance(*ink), relativeLuminance(ground)});
  return RunInk{(light + 0.05) / (dark + 0.05), *ink, ground};
}

// What of a widget's content can be seen: its own rectangle cut by each of
// its ancestors' up to the window's. With `scrolling` a view that scrolls
// its content one way does not cut it that way, nor does anything holding
// the view: what it cuts there can be scrolled to.
QRectF seenArea(const QWidget& widget, bool scrolling) {
  constexpr double kFar = 1e6;
  QRectF seen(-kFar, -kFar, 2 * kFar, 2 * kFar);
  bool freeAcross = false;
  bool freeUpDown = false;
  for (const QWidget* w = &widget; w != nullptr; w = w->parentWidget()) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
    if (scrolling && area != nullptr && area->viewport() == w) {
      freeAcross = freeAcross || area->horizontalScrollBar()->maximum() > 0;
      freeUpDown = freeUpDown || area->verticalScrollBar()->maximum() > 0;
    }
    const QRectF bounds(rectInWindow(*w));
    if (!freeAcross) {
      seen.setLeft(std::max(seen.left(), bounds.left()));
      seen.setRight(std::min(seen.right(), bounds.right()));
    }
    if (!freeUpDown) {
      seen.setTop(std::max(seen.top(), bounds.top()));
      seen.setBottom(std::min(seen.bottom(), bounds.bottom()));
    }
    if (w->isWindow()) break;
  }
  return seen;
}

// Where a run's glyphs pass the edges that cut them, by more than the
// rounding of their measured bounds and a letter's overhang; nothing when
// they are whole.
std::optional<QString> cutEdge(const TextRun& run, const QWidget& widget) {
  if (run.ink.isEmpty()) return std::nullopt;
  QRectF bounds = seenArea(widget, true);
  if (run.clip) bounds &= *run.clip;
  constexpr double kSlack = 2.5;
  const std::pair<double, const char*> overs[] = {{bounds.left() - run.ink.left(), "left"},
                                                  {run.ink.right() - bounds.right(), "right"},
                                                  {bounds.top() - run.ink.top(), "top"},
                                                  {run.ink.bottom() - bounds.bottom(), "bottom"}};
  for (const auto& [over, edge] : overs) {
    if (over > kSlack) {
      return QStringLiteral("its glyphs pass the %1 edge by %2 px")
          .arg(QLatin1String(edge))
          .arg(std::ceil(over));
    }
  }
  return std::nullopt;
}

// A field that scrolls its own text sideways as it is typed.
// A text whose own ellipsis the widget was given ("Importing 0 of 40…") is
// not cut.
bool writtenWithItsEllipsis(const QWidget& widget, const QString& drawn) {
  const QVariant text = widget.property("text");
  return text.isValid() && text.toString().contains(drawn);
}

bool scrollsItsOwnText(const QWidget& widget) {
  if (qobject_cast<const QLineEdit*>(&widget) != nullptr) return true;
  const QWidget& shown = shownAs(widget);
  return qobject_cast<const QTextEdit*>(&shown) != nullptr ||
         qobject_cast<const QPlainTextEdit*>(&shown) != nullptr;
}

// Whether a widget is a part Qt builds inside a widget of its own (a spin
// box's field, a calendar's buttons, a combo box's list).
bool partOfQtsOwn(const QWidget& widget) {
  if (widget.objectName().startsWith(QLatin1String("qt_"))) return true;
  for (const QWidget* w = widget.parentWidget(); w != nullptr && !w->isWindow();
       w = w->parentWidget()) {
    if (qobject_cast<const QCalendarWidget*>(w) != nullptr ||
        qobject_cast<const QAbstractSpinBox*>(w) != nullptr ||
        qobject_cast<const QComboBox*>(w) != nullptr)
      return true;
  }
  return false;
}

// The findings of the texts widgets paint themselves: too faint, cut at an
// edge, a figure elided. Runs alike (one widget, one finding, one measure)
// are told once, with how many more there are.
void paintedTextFindings(QWidget& window, const QImage& drawnWhole, const QList<QWidget*>& widgets,
                         const QSet<const QWidget*>& clipped, const PageCheckOptions& options,
                         const std::function<bool(const QWidget&)>& dimmed,
                         std::vector<PageFinding>& findings) {
  const QSet<const QWidget*> shown(widgets.begin(), widgets.end());
  const std::vector<TextRun> runs = drawnTextRuns(window);
  const QImage& picture = drawnWhole;
  const double scale = picture.devicePixelRatio();
  struct Told {
    std::size_t index;
    int more = 0;
  };
  std::map<std::tuple<const QWidget*, FindingKind, QString>, Told> told;
  const auto tell = [&](const TextRun& run, FindingKind kind, const QString& detail,
                        const QString& alike) {
    const auto key = std::make_tuple(run.widget, kind, alike);
    if (auto it = told.find(key); it != told.end()) {
      ++it->second.more;
      return;
    }
    told.emplace(key, Told{findings.size()});
    findings.push_back({kind, runName(run), detail});
  };
  std::map<const QWidget*, std::vector<DrawnText>> measuredTexts;
  // The widgets drawn over each run's widget where they meet it: what they
  // cover shows them, not the run.
  std::map<const QWidget*, std::vector<QRect>> coveredBy;
  const auto covered = [&](const TextRun& run) {
    auto found = coveredBy.find(run.widget);
    if (found == coveredBy.end()) {
      std::vector<QRect> over;
      const QRect area = rectInWindow(*run.widget);
      for (const QWidget* other : widgets) {
        const QRect place = rectInWindow(*other);
        if (other == run.widget || !place.intersects(area) || other->isAncestorOf(run.widget) ||
            !stackedAbove(*other, *run.widget))
          continue;
        over.push_back(place);
      }
      found = coveredBy.emplace(run.widget, std::move(over)).first;
    }
    return std::any_of(found->second.begin(), found->second.end(),
                       [&](const QRect& place) { return QRectF(place).intersects(run.line); });
  };
  for (const TextRun& run : runs) {
    QWidget& widget = *run.widget;
    if (!shown.contains(&widget) || run.text.trimmed().isEmpty()) continue;
    // Scrolled out of sight, or behind a widget's edge altogether.
    const QRectF seen = seenArea(widget, false);
    if (!run.line.intersects(seen) || (run.clip && !run.line.intersects(*run.clip))) continue;
    if (options.layout && !clipped.contains(&widget) && !scrollsItsOwnText(widget) &&
        !dimmed(widget)) {
      if (std::optional<QString> edge = cutEdge(run, widget))
        tell(run, FindingKind::cutText, *edge, *edge);
      if (qobject_cast<const kit::AmountText*>(&widget) == nullptr && elidesAFigure(run.text) &&
          !writtenWithItsEllipsis(widget, run.text))
        tell(run, FindingKind::elidedAmount, QStringLiteral("drawn cut with an ellipsis"), {});
    }
    if (!options.contrast || !run.color || dimmed(widget) || covered(run)) continue;
    auto texts = measuredTexts.find(&widget);
    if (texts == measuredTexts.end())
      texts = measuredTexts.emplace(&widget, drawnTexts(widget)).first;
    if (measuredWithItsWidget(run, texts->second)) continue;
    QRectF area = run.line & seen;
    if (run.clip) area &= *run.clip;
    // A row scrolled to less than its line shows the tops of its letters.
    if (area.height() < run.line.height() - 1) continue;
    const QRect pixels =
        QRectF(area.topLeft() * scale, area.size() * scale).toAlignedRect() & picture.rect();
    const std::optional<RunInk> ink = runInk(picture, pixels, *run.color);
    if (!ink) continue;
    const double required =
        widget.isEnabled() ? requiredTextContrast(run.font) : kDisabledTextContrast;
    if (ink->contrast >= required) continue;
    tell(run, FindingKind::faintText,
         QStringLiteral("%1:1 in %2 on %3, needs %4:1%5")
             .arg(ratio(ink->contrast), colourName(ink->ink), colourName(ink->ground))
             .arg(required)
             .arg(widget.isEnabled() ? QString() : QStringLiteral(", disabled")),
         QString::number(run.color->rgba(), 16) + colourName(ink->ground));
  }
  for (const auto& [key, said] : told) {
    if (said.more > 0) findings[said.index].widget += QStringLiteral(" and %1 more").arg(said.more);
  }
}

}  // namespace

bool isQtOwnControl(const QWidget& widget) {
  if (partOfQtsOwn(widget)) return false;
  const std::type_index type(typeid(widget));
  static const std::array<std::type_index, 15> own = {typeid(QPushButton),
                                                      typeid(QToolButton),
                                                      typeid(QCheckBox),
                                                      typeid(QRadioButton),
                                                      typeid(QCommandLinkButton),
                                                      typeid(QComboBox),
                                                      typeid(QSlider),
                                                      typeid(QDial),
                                                      typeid(QProgressBar),
                                                      typeid(QGroupBox),
                                                      typeid(QCalendarWidget),
                                                      typeid(QDialogButtonBox),
                                                      typeid(QSpinBox),
                                                      typeid(QDoubleSpinBox),
                                                      typeid(QDateTimeEdit)};
  static const std::array<std::type_index, 2> dates = {typeid(QDateEdit), typeid(QTimeEdit)};
  const bool spins = type == own[12] || type == own[13] || type == own[14] ||
                     std::find(dates.begin(), dates.end(), type) != dates.end();
  if (spins) {
    return static_cast<const QAbstractSpinBox&>(widget).buttonSymbols() !=
           QAbstractSpinBox::NoButtons;
  }
  return std::find(own.begin(), own.end(), type) != own.end();
}

bool elidesAFigure(const QString& text) {
  QString shown = text;
  if (shown.endsWith(QStringLiteral("…")))
    shown.chop(1);
  else if (shown.endsWith(QStringLiteral("...")))
    shown.chop(3);
  else
    return false;
  while (!shown.isEmpty()) {
    const QChar last = shown.back();
    if (!last.isSpace() && last != QLatin1Char(',') && last != QLatin1Char('.') &&
        last != QLatin1Char('\'') && last != QChar(0x2019))
      break;
    shown.chop(1);
  }
  return !shown.isEmpty() && shown.back().isDigit();
}

QString kindName(FindingKind kind) {
  switch (kind) {
    case FindingKind::faintText:
      return QStringLiteral("faint text");
    case FindingKind::faintBoundary:
      return QStringLiteral("faint control edge");
    case FindingKind::clippedText:
      return QStringLiteral("clipped text");
    case FindingKind::cutText:
      return QStringLiteral("text cut at an edge");
    case FindingKind::elidedAmount:
      return QStringLiteral("elided figure");
    case FindingKind::outsideWindow:
      return QStringLiteral("outside its window");
    case FindingKind::qtWidget:
      return QStringLiteral("Qt's own control");
    case FindingKind::midTravel:
      return QStringLiteral("switch mid-travel");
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
  // The window whole, as the painted texts are measured on it.
  QImage drawnWhole;
  if (options.contrast || options.drawn != nullptr) {
    drawnWhole = window.grab().toImage();
    if (drawnWhole.format() != QImage::Format_RGB32 &&
        drawnWhole.format() != QImage::Format_ARGB32_Premultiplied)
      drawnWhole = drawnWhole.convertToFormat(QImage::Format_RGB32);
    if (options.drawn != nullptr) *options.drawn = drawnWhole;
  }
  std::vector<const QWidget*> backdrops;
  if (options.isBackdrop) {
    for (const QWidget* w : widgets)
      if (options.isBackdrop(*w)) backdrops.push_back(w);
  }
  const auto midway = [&](const QWidget& widget) {
    if (!options.isMidway) return false;
    for (const QWidget* w = &widget; w != nullptr && w != &window; w = w->parentWidget())
      if (options.isMidway(*w)) return true;
    return false;
  };
  const auto dimmed = [&](const QWidget& widget) {
    if (midway(widget)) return true;
    const QRect area = rectInWindow(widget);
    return std::any_of(backdrops.begin(), backdrops.end(), [&](const QWidget* backdrop) {
      return backdrop != &widget && rectInWindow(*backdrop).intersects(area) &&
             stackedAbove(*backdrop, widget);
    });
  };

  QSet<const QWidget*> clipped;  // labels found too small for their text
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
      if (std::optional<QString> room = clippedBy(*label)) {
        findings.push_back({FindingKind::clippedText, nameOf(*widget), *room});
        clipped.insert(widget);
      } else if (const auto* figure = qobject_cast<const kit::AmountText*>(label);
                 figure != nullptr && figure->minimumSizeHint().width() > figure->width()) {
        // A figure of one piece that may not shrink is cut with an ellipsis.
        findings.push_back({FindingKind::elidedAmount, nameOf(*widget),
                            QStringLiteral("needs %1 px wide, has %2")
                                .arg(figure->minimumSizeHint().width())
                                .arg(figure->width())});
        clipped.insert(widget);
      }
    }
    // A scroll area that sizes its content to its width and gave it less
    // height than the content asks squeezes every row in it.
    const auto* scrolled = qobject_cast<const QScrollArea*>(widget);
    if (options.layout && scrolled != nullptr) {
      if (std::optional<QString> room = squeezedIn(*scrolled))
        findings.push_back({FindingKind::clippedText, nameOf(*widget), *room});
    }
    // A switch drawn while its knob travels shows neither of its values.
    const auto* toggle = qobject_cast<const kit::TallyfernSwitch*>(widget);
    if (options.layout && toggle != nullptr && !toggle->isAtRest() && !midway(*widget)) {
      findings.push_back(
          {FindingKind::midTravel, nameOf(*widget),
           QStringLiteral("%1, its knob %2 % of the way")
               .arg(toggle->isChecked() ? QStringLiteral("on") : QStringLiteral("off"))
               .arg(std::lround(toggle->knobProgress() * 100))});
    }
    if (options.qtWidgets && isQtOwnControl(*widget))
      findings.push_back({FindingKind::qtWidget, nameOf(*widget), QStringLiteral("not the kit's")});

    if (!options.contrast || dimmed(*widget)) continue;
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
      const double required =
          widget->isEnabled() ? requiredTextContrast(widget->font()) : kDisabledTextContrast;
      const std::optional<double> measured = inkContrast(withText, bare);
      if (measured && *measured < required) {
        findings.push_back(
            {FindingKind::faintText, nameOf(*widget),
             QStringLiteral("%1:1, needs %2:1%3")
                 .arg(ratio(*measured))
                 .arg(required)
                 .arg(widget->isEnabled() ? QString() : QStringLiteral(", disabled"))});
      }
    }
    if (!widget->isEnabled() || !showsItselfByItsDrawing(*widget)) continue;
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
  if (options.contrast || options.layout)
    paintedTextFindings(window, drawnWhole, widgets, clipped, options, dimmed, findings);
  return findings;
}

}  // namespace coffer::testing
