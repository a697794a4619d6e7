/*
 * Lets the user work out an amount on a calculator sheet and hands the result back through a
 * callback. Clicked keys, typed characters, the swipe on the readout and its accessible action all
 * end in one press on the keypad model, after which a single refresh redraws the readout, the note
 * and the enabled buttons from the model's reading. The split counts and the confirming button
 * work while that reading is an answer. The readout moves its front layer with the pointer, shows
 * a delete symbol behind it and springs back on release.
 */
#include "app/kit/amount_keypad.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "core/support/app_language.h"

namespace coffer::kit {

namespace {

using Key = AmountKeypad::Key;
using Step = TypeRamp::Step;

QString keypadText(const std::string& text) { return QString::fromStdString(text); }

double keypadPadding(Density density) { return density == Density::comfortable ? 20 : 14; }
double readoutCornerRadius(Density density) { return density == Density::comfortable ? 20 : 16; }

QPainterPath keypadRoundedRect(const QRectF& rect, double radius) {
  QPainterPath path;
  const double r = std::min({radius, rect.width() / 2, rect.height() / 2});
  path.addRoundedRect(rect, r, r);
  return path;
}

QColor keypadMix(const QColor& from, const QColor& to, double t) {
  return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
                          static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
                          static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t),
                          static_cast<float>(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

// The typed sum: at most two lines, shrinking to 60 % before the start of
// a longer sum is cut (the end is where the user types); a single space
// keeps the line's height while the sum is empty.
class KeypadTypedLine final : public QLabel {
 public:
  explicit KeypadTypedLine(Density density) : density_(density) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setFont(TypeRamp::font(Step::body, density_));
    // An explicit minimum width overrides the size hint, so a long sum cannot widen the sheet.
    setMinimumWidth(1);
  }

  bool hasHeightForWidth() const override { return true; }
  // Measured at the full font size, not at the shrunken one paintEvent may pick, so the height is
  // that of one or two full lines and does not move while the text shrinks.
  int heightForWidth(int width) const override {
    const QFontMetricsF metrics(font());
    const int lines = lineCount(text(), font(), width) > 1 ? 2 : 1;
    return static_cast<int>(std::ceil(metrics.lineSpacing() * lines));
  }
  QSize sizeHint() const override {
    return {QLabel::sizeHint().width(), heightForWidth(std::max(1, width()))};
  }
  QSize minimumSizeHint() const override { return {1, heightForWidth(std::max(1, width()))}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(tokenColor(ColorToken::inkSecondary, appearanceFor(this)));
    const QRectF box = contentsRect();
    QString shown = text();
    QFont drawn = font();
    // Tries 100 %, 95 % and so on down to 60 %. The small tolerance keeps the 60 % step, which
    // repeated subtraction of 0.05 may miss by a rounding error.
    for (double scale = 1.0; scale >= 0.6 - 1e-9; scale -= 0.05) {
      drawn = scaledFont(scale);
      if (lineCount(shown, drawn, box.width()) <= 2) break;
    }
    if (lineCount(shown, drawn, box.width()) > 2) {
      // The longest end of the sum that fits, after an ellipsis.
      qsizetype keep = 0;
      // Binary search for the longest tail that fits in two lines with the ellipsis. For 40
      // characters of which 25 fit, it tries 20, 30, 25, 27 and 26 and keeps 25. If nothing fits,
      // the ellipsis stands alone.
      for (qsizetype low = 0, high = shown.size(); low <= high;) {
        const qsizetype mid = (low + high) / 2;
        if (lineCount(QStringLiteral("\u2026") + shown.right(mid), drawn, box.width()) <= 2) {
          keep = mid;
          low = mid + 1;
        } else {
          high = mid - 1;
        }
      }
      shown = QStringLiteral("\u2026") + shown.right(keep);
    }
    painter.setFont(drawn);
    // The wrap mode and the conversion by drawableAmountText match those in lineCount; if they
    // differed, the text could break into more lines than were measured.
    painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextWrapAnywhere,
                     drawableAmountText(shown));
  }

 private:
  QFont scaledFont(double scale) const {
    QFont scaled = font();
    // A font set in pixels reports a point size of -1, so it has to be scaled by its pixel size,
    // kept at 1 or more.
    if (font().pointSizeF() > 0) {
      scaled.setPointSizeF(font().pointSizeF() * scale);
    } else {
      scaled.setPixelSize(std::max(1, static_cast<int>(std::lround(font().pixelSize() * scale))));
    }
    return scaled;
  }

  // Lays the text out at this width without painting it and counts the lines. Empty text and a
  // width of zero or less count as one line, so callers can ask before the widget has a size.
  static int lineCount(const QString& text, const QFont& font, double width) {
    if (width <= 0) return 1;
    QTextLayout layout(drawableAmountText(text), font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int count = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      ++count;
    }
    layout.endLayout();
    return std::max(count, 1);
  }

  Density density_;
};

// The readout is one group that offers "Delete".
class ReadoutAccessible final : public QAccessibleWidget {
 public:
  explicit ReadoutAccessible(KeypadReadout* readout)
      : QAccessibleWidget(readout, QAccessible::Grouping) {}
  QStringList actionNames() const override { return {deleteName()}; }
  QString localizedActionName(const QString& name) const override { return name; }
  void doAction(const QString& name) override {
    // Emits the signal a swipe ends in, so assistive tools delete by the same path as the pointer.
    // The cast holds because the factory below makes this interface for a KeypadReadout.
    if (name == deleteName()) emit static_cast<KeypadReadout*>(widget())->deleteRequested();
  }

 private:
  static QString deleteName() { return interfaceText("Delete"); }
};

QAccessibleInterface* keypadAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("coffer::kit::KeypadReadout"))
    return new ReadoutAccessible(static_cast<KeypadReadout*>(object));
  // Null tells Qt that this factory does not serve the class, and it goes on to the others.
  return nullptr;
}

void installKeypadAccessibility() {
  // The static's initialiser runs once per process, so the factory is installed a single time
  // however many readouts are built.
  static const bool installed = [] {
    QAccessible::installFactory(keypadAccessibleFactory);
    return true;
  }();
  (void)installed;
}

// The pad's key for a typed character; none for any other character.
std::optional<Key> typedKey(const QString& typed) {
  // Keys such as Shift give empty text, which ends here too.
  if (typed.size() != 1) return std::nullopt;
  const QChar c = typed.front();
  if (c >= u'0' && c <= u'9') return Key::digit(typed.toStdString());
  // Both signs mean the decimal separator whatever the locale, so the numeric pad's point works
  // where a comma is written.
  if (c == u',' || c == u'.') return Key::separator();
  for (const auto& row : AmountKeypad::keyRows()) {
    for (const Key& key : row) {
      if (key.kind == Key::Kind::insert && keypadText(key.face) == typed) return key;
    }
  }
  // The keyboard's own signs for the pad's operators.
  const auto insertOf = [](std::string_view face) -> std::optional<Key> {
    // Hands out the pad's own key, so an operator the pad does not offer gives none instead of a
    // key made up here.
    for (const auto& row : AmountKeypad::keyRows())
      for (const Key& key : row)
        if (key.kind == Key::Kind::insert && key.face == face) return key;
    return std::nullopt;
  };
  if (c == u'-') return insertOf("\u2212");
  if (c == u'*' || c == u'x' || c == u'X') return insertOf("\u00D7");
  if (c == u'/') return insertOf("\u00F7");
  return std::nullopt;
}

}  // namespace

// ---- Keys ------------------------------------------------------------------

KeypadKey::KeypadKey(AmountKeypad::Key key, char decimalSeparator, Density density, QWidget* parent)
    : QAbstractButton(parent), key_(std::move(key)), density_(density) {
  setText(keypadText(key_.label(decimalSeparator)));
  setAccessibleName(keypadText(key_.spokenName(decimalSeparator)));
  setFont(TypeRamp::font(Step::title3, density_));
  // A mouse click leaves the focus where it was. Return therefore still uses the result after keys
  // were clicked, rather than pressing the last one again.
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // Changes of the pressed state spring over 0.28 s, reduced motion or not.
  const Motion::Animation spring = Motion::Animation::spring(0.28, 1.0);
  spring_.setDuration(spring.milliseconds());
  spring_.setEasingCurve(easingCurve(spring));
  connect(&spring_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    // One value from 0 (at rest) to 1 (pressed) drives both the scale and the colour mix in
    // paintEvent, so they stay in step. At 1 the scale is kPressedScale.
    pressedness_ = value.toDouble();
    scale_ = 1.0 - (1.0 - kPressedScale) * pressedness_;
    update();
  });
  connect(this, &QAbstractButton::pressed, this, [this] { springTo(1.0); });
  connect(this, &QAbstractButton::released, this, [this] { springTo(0.0); });
}

ColorToken KeypadKey::labelColor(bool pressed) const noexcept {
  switch (key_.kind) {
    case Key::Kind::digit:
    case Key::Kind::separator:
      return ColorToken::ink;
    case Key::Kind::insert:
      return ColorToken::accent;
    case Key::Kind::clear:
    case Key::Kind::backspace:
      return pressed ? ColorToken::ink : ColorToken::inkSecondary;
  }
  return ColorToken::ink;
}

// Digits rest one surface level below the other keys, and a press raises either kind by one level.
ColorToken KeypadKey::fillColor(bool pressed) const noexcept {
  if (key_.isDigit()) return pressed ? ColorToken::surface3 : ColorToken::surface2;
  return pressed ? ColorToken::surface4 : ColorToken::surface3;
}

void KeypadKey::springTo(double pressed) {
  spring_.stop();
  // Starts from the value now shown, not from 0 or 1, so a key released halfway through its press
  // turns back without a jump.
  spring_.setStartValue(pressedness_);
  spring_.setEndValue(pressed);
  spring_.start();
}

QSize KeypadKey::sizeHint() const {
  const QFontMetrics metrics(font());
  return {std::max(56, metrics.horizontalAdvance(text()) + 16),
          std::max(kMinimumHeight, metrics.height() + 12)};
}

QSize KeypadKey::minimumSizeHint() const { return {44, kMinimumHeight}; }

void KeypadKey::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const KitAppearance look = appearanceFor(this);
  const QPointF centre = QRectF(rect()).center();
  // Moving the origin to the centre and back makes the key shrink towards its middle instead of
  // its top left corner.
  painter.translate(centre);
  painter.scale(scale_, scale_);
  painter.translate(-centre);
  const QRectF box = rect();
  painter.fillPath(keypadRoundedRect(box, kCornerRadius),
                   keypadMix(tokenColor(fillColor(false), look), tokenColor(fillColor(true), look),
                             pressedness_));
  if (hasFocus()) {
    // The pen is 2 wide and centred on its path, so an inset of 1 keeps the ring whole inside the
    // key; the radius shrinks by the same 1.
    painter.setPen(QPen(tokenColor(ColorToken::accent, look), 2));
    painter.drawPath(keypadRoundedRect(box.adjusted(1, 1, -1, -1), kCornerRadius - 1));
  }
  painter.setPen(keypadMix(tokenColor(labelColor(false), look), tokenColor(labelColor(true), look),
                           pressedness_));
  painter.setFont(font());
  painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text());
}

KeypadSplitButton::KeypadSplitButton(int count, QWidget* parent)
    : PressableArea(parent), count_(count) {
  setText(QString::number(count));
  setAccessibleName(QString::number(count));
  setFont(TypeRamp::font(Step::bodyStrong));
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

ColorToken KeypadSplitButton::digitColor() const noexcept {
  return isEnabled() ? ColorToken::accent : ColorToken::inkTertiary;
}

std::vector<FadedLabel> KeypadSplitButton::shownLabels() const {
  const KitAppearance look = appearanceFor(this);
  // The same two colours paintEvent uses for the number and its capsule; a change to one place
  // needs the other.
  return {{tokenColor(digitColor(), look), tokenColor(ColorToken::accentWash, look)}};
}

QSize KeypadSplitButton::sizeHint() const {
  return {std::max(44, QFontMetrics(font()).horizontalAdvance(text()) + 24), 44};
}

void KeypadSplitButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const KitAppearance look = appearanceFor(this);
  const QRectF box = rect();
  painter.fillPath(capsuleShape(box), tokenColor(ColorToken::accentWash, look));
  if (hasFocus()) {
    painter.setPen(QPen(tokenColor(ColorToken::accent, look), 2));
    painter.drawPath(capsuleShape(box.adjusted(1, 1, -1, -1)));
  }
  painter.setPen(tokenColor(digitColor(), look));
  painter.setFont(font());
  painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text());
}

void KeypadSplitButton::changeEvent(QEvent* event) {
  PressableArea::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) update();
}

// ---- Readout ---------------------------------------------------------------

KeypadReadout::KeypadReadout(QWidget* front, Density density, QWidget* parent)
    : QWidget(parent), front_(front), density_(density) {
  installKeypadAccessibility();
  // The readout owns the front layer but keeps it out of any layout, since placeFront sets its
  // position by hand during a swipe.
  front_->setParent(this);
  // The readout takes the swipe, whatever lies under the pointer.
  front_->setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  clock_.start();
  // The animation runs over progress from 0 to 1; the release handler turns that into time on the
  // spring's curve.
  springBack_.setStartValue(0.0);
  springBack_.setEndValue(1.0);
}

bool KeypadReadout::isSpringingBack() const {
  return springBack_.state() == QAbstractAnimation::Running;
}

QSize KeypadReadout::sizeHint() const { return front_->sizeHint(); }

QSize KeypadReadout::minimumSizeHint() const {
  // The height depends on the current width, because the sum and the note in the front layer wrap.
  return {front_->minimumSizeHint().width(), heightForWidth(std::max(width(), 1))};
}

int KeypadReadout::heightForWidth(int width) const {
  if (front_->layout() != nullptr && front_->layout()->hasHeightForWidth())
    return front_->layout()->totalHeightForWidth(width);
  return front_->sizeHint().height();
}

void KeypadReadout::placeFront() {
  // The front keeps the readout's full size and shifts sideways by the rounded drag. The update
  // repaints the symbol behind it, whose opacity and scale follow the same drag.
  front_->setGeometry(QRect(QPoint(static_cast<int>(std::lround(swipe_.drag())), 0), size()));
  update();
}

void KeypadReadout::resizeEvent(QResizeEvent*) { placeFront(); }

void KeypadReadout::paintEvent(QPaintEvent*) {
  // Painted by the parent, the symbol lies under the front layer and shows in the strip at the
  // right that a shift to the left uncovers.
  const ReadoutDeleteHint hint = readoutDeleteHint(swipe_.drag());
  if (hint.opacity <= 0) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(hint.opacity);
  const double side = TypeRamp::size(Step::title2, density_);
  const QPointF centre(width() - keypadPadding(density_) - side / 2, height() / 2.0);
  painter.translate(centre);
  painter.scale(hint.scale, hint.scale);
  SymbolCatalog::paint(painter, "delete.left", QRectF(-side / 2, -side / 2, side, side),
                       tokenColor(ColorToken::negative, appearanceFor(this)));
}

void KeypadReadout::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  // The pointer takes over from a spring that is still running; otherwise both would set the drag
  // at once.
  springBack_.stop();
  pressedAt_ = event->position();
  dragging_ = false;
  samples_.clear();
  event->accept();
}

void KeypadReadout::mouseMoveEvent(QMouseEvent* event) {
  if (!pressedAt_) return QWidget::mouseMoveEvent(event);
  // Travel is measured from the point of the press, not from the last move, so dx is the whole
  // shift so far.
  const QPointF moved = event->position() - *pressedAt_;
  // The drag starts after 10 points of travel.
  if (!dragging_ && std::max(std::abs(moved.x()), std::abs(moved.y())) < 10) return;
  dragging_ = true;
  swipe_.change(moved.x(), moved.y());
  samples_.push_back({clock_.elapsed(), moved.x()});
  // Eight samples are enough for the speed at the end of the swipe; older ones would mix in how it
  // began.
  if (samples_.size() > 8) samples_.erase(samples_.begin());
  placeFront();
}

// Points per second over the kept samples, negative to the left: from 0 to -60 in 80 ms is -750.
// Fewer than two samples, or a pointer held still for more than 100 ms before release, give 0, so
// a slow drag that stops is not taken for a flick.
double KeypadReadout::pointerVelocity() const {
  if (samples_.size() < 2) return 0;
  const Sample& first = samples_.front();
  const Sample& last = samples_.back();
  const qint64 span = last.milliseconds - first.milliseconds;
  // Too short a window tells no speed.
  if (span < 10 || clock_.elapsed() - last.milliseconds > 100) return 0;
  return (last.dx - first.dx) * 1000.0 / static_cast<double>(span);
}

void KeypadReadout::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressedAt_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  const double dx = (event->position() - *pressedAt_).x();
  // Cleared before the early return, so that moves after a plain click do not drag the readout.
  pressedAt_.reset();
  if (!dragging_) return;
  dragging_ = false;
  // Where the pointer would get to if it kept its speed for kFlickSeconds. A short, fast swipe can
  // thus be judged by its predicted travel as well as its real one.
  const double predicted = dx + pointerVelocity() * kFlickSeconds;
  const ReadoutSwipe::Release release = swipe_.end(dx, predicted);
  // Deleting and springing back are separate answers: a swipe that deletes may also send the front
  // layer back.
  if (release.deletes) emit deleteRequested();
  if (!release.springsBack) return;
  const double from = swipe_.drag();
  const ReadoutSpring spring =
      readoutSpring(from, release.relativeVelocity, currentLook().reduceMotion);
  const double seconds = spring.seconds(from);
  // Drops the handlers of the previous release. Left connected, they would go on setting the drag
  // from their own captured start and spring.
  springBack_.disconnect(this);
  connect(&springBack_, &QVariantAnimation::valueChanged, this,
          [this, spring, from, seconds](const QVariant& value) {
            // The spring's own formula gives the offset for the time elapsed, so the animation
            // supplies just the clock.
            swipe_.setDrag(spring.offsetAt(from, value.toDouble() * seconds));
            placeFront();
          });
  connect(&springBack_, &QVariantAnimation::finished, this, [this] {
    // Ends on exactly 0, whatever small remainder the curve has at its last moment.
    swipe_.setDrag(0);
    placeFront();
  });
  // A spring that lasts under half a millisecond would round to 0, so at least one is kept.
  springBack_.setDuration(std::max(1, static_cast<int>(std::lround(seconds * 1000))));
  springBack_.start();
}

// ---- The keypad ------------------------------------------------------------

namespace {

// The surface of the readout's front layer.
class ReadoutSurface final : public QWidget {
 public:
  explicit ReadoutSurface(Density density) : density_(density) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(keypadRoundedRect(rect(), readoutCornerRadius(density_)),
                     tokenColor(ColorToken::surface, appearanceFor(this)));
  }

 private:
  Density density_;
};

ColorToken noteColor(AmountKeypad::Note::Kind kind) {
  switch (kind) {
    case AmountKeypad::Note::Kind::saved:
      return ColorToken::inkTertiary;
    case AmountKeypad::Note::Kind::refused:
      return ColorToken::caution;
    case AmountKeypad::Note::Kind::split:
      return ColorToken::blue;
    case AmountKeypad::Note::Kind::rounded:
      return ColorToken::inkSecondary;
  }
  return ColorToken::inkTertiary;
}

}  // namespace

AmountKeypadView::AmountKeypadView(const CurrencyCode& currency, const QString& initialText,
                                   std::function<void(const Money&)> onUse, Density density,
                                   QWidget* parent)
    : QWidget(parent),
      keypad_(currency, initialText.toStdString(), interfaceDecimalSeparator(),
              interfaceLocale().getName()),
      onUse_(std::move(onUse)),
      density_(density) {
  const double padding = keypadPadding(density_);
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(static_cast<int>(padding), static_cast<int>(padding),
                             static_cast<int>(padding), static_cast<int>(padding));
  column->setSpacing(16);

  // The readout.
  auto* surface = new ReadoutSurface(density_);
  auto* lines = new QVBoxLayout(surface);
  lines->setContentsMargins(static_cast<int>(padding), static_cast<int>(padding),
                            static_cast<int>(padding), static_cast<int>(padding));
  lines->setSpacing(4);
  typed_ = new KeypadTypedLine(density_);
  result_ = new AmountText(keypad_.shownAmount(), AmountText::Size::hero);
  result_->setDensity(density_);
  result_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The ignored width keeps a large amount from widening the sheet; refresh lets the figure shrink
  // to half its size instead.
  result_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  note_ = new KitLabel(QString(), Step::caption, ColorToken::inkTertiary);
  note_->setDensity(density_);
  note_->setWordWrap(true);
  note_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lines->addWidget(typed_);
  lines->addWidget(result_);
  lines->addWidget(note_);
  readout_ = new KeypadReadout(surface, density_);
  // A swipe removes what the backspace key would.
  connect(readout_, &KeypadReadout::deleteRequested, this, [this] { press(Key::backspace()); });
  column->addWidget(readout_);

  // The split row.
  auto* splitRow = new QHBoxLayout;
  splitRow->setSpacing(8);
  auto* splitLabel =
      new KitLabel(interfaceText("Split between"), Step::caption, ColorToken::inkSecondary);
  splitLabel->setDensity(density_);
  splitRow->addWidget(splitLabel, 0, Qt::AlignVCenter);
  for (int count : AmountKeypad::splitCounts) {
    auto* button = new KeypadSplitButton(count);
    connect(button, &QAbstractButton::clicked, this, [this, count] { split(count); });
    splitRow->addWidget(button, 0, Qt::AlignVCenter);
    splits_.push_back(button);
  }
  splitRow->addStretch(1);
  column->addLayout(splitRow);

  // The keys.
  auto* grid = new QGridLayout;
  grid->setSpacing(8);
  const auto& rows = AmountKeypad::keyRows();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      auto* key = new KeypadKey(rows[r][c], keypad_.decimalSeparator(), density_);
      connect(key, &QAbstractButton::clicked, this, [this, key] { press(key->key()); });
      grid->addWidget(key, static_cast<int>(r), static_cast<int>(c));
      keys_.push_back(key);
    }
  }
  column->addLayout(grid, 1);

  stack_ = new SheetStack(body);
  stack_->setTitle(interfaceText("Calculator"));
  cancel_ = new PillButton(interfaceText("Cancel"), PillButton::Kind::glass);
  use_ = new PillButton(interfaceText("Use the result"), PillButton::Kind::ink);
  cancel_->setFocusPolicy(Qt::StrongFocus);
  use_->setFocusPolicy(Qt::StrongFocus);
  connect(cancel_, &QAbstractButton::clicked, this, [this] { dismissSheet(this); });
  connect(use_, &QAbstractButton::clicked, this, [this] { useResult(); });
  stack_->addToolbarItem(cancel_, ToolbarPlacement::cancellation);
  stack_->addToolbarItem(use_, ToolbarPlacement::confirmation);
  sheetFrame(stack_, kMinimumWidth, kMinimumHeight);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  sheetBackground(this);
  // The view can hold the focus itself, so typing works while no button has it.
  setFocusPolicy(Qt::StrongFocus);

  // Tab goes from the toolbar to the split counts and over the keys, row by row.
  QWidget* previous = use_;
  // setTabOrder links two widgets at a time, so each link has to start from the one placed before
  // it.
  setTabOrder(cancel_, use_);
  for (QWidget* next : splits_) {
    setTabOrder(previous, next);
    previous = next;
  }
  for (QWidget* next : keys_) {
    setTabOrder(previous, next);
    previous = next;
  }
  // No roll on opening: the first amount appears at once.
  refresh(false);
}

KeypadKey* AmountKeypadView::keyLabelled(const QString& label) const {
  for (KeypadKey* key : keys_)
    if (key->text() == label) return key;
  return nullptr;
}

void AmountKeypadView::press(const AmountKeypad::Key& key) {
  keypad_.press(key);
  refresh(true);
}

void AmountKeypadView::split(int count) {
  // A sum without an answer has nothing to divide. The buttons are disabled then too, but this
  // also covers a direct call.
  if (!keypad_.hasAnswer()) return;
  keypad_.split(count);
  refresh(true);
}

void AmountKeypadView::useResult() {
  const AmountKeypad::Reading reading = keypad_.reading();
  const auto* answer = std::get_if<AmountExpression::Result>(&reading);
  // Without an answer the sheet stays open and the callback is not run.
  if (answer == nullptr) return;
  // The callback comes first, while the sheet still stands; dismissal is the last thing done with
  // this view.
  if (onUse_) onUse_(answer->amount);
  dismissSheet(this);
}

// Reads the model once and sets every dependent widget from that reading, so it has to follow each
// change to the keypad. With animated, the amount rolls to its new value as the reduced-motion
// setting allows.
void AmountKeypadView::refresh(bool animated) {
  const AmountKeypad::Reading reading = keypad_.reading();
  const bool answered = std::holds_alternative<AmountExpression::Result>(reading);
  // The space keeps the line's height; the accessible name gets the real text, so no blank is read
  // out.
  typed_->setText(keypad_.text().empty() ? QStringLiteral(" ") : keypadText(keypad_.text()));
  typed_->setAccessibleName(keypadText(keypad_.text()));
  typed_->updateGeometry();

  AmountText::Look look;
  // The figure being worked out stays readable even while amounts are hidden elsewhere.
  look.shownWhileHidden = true;
  look.color = answered ? ColorToken::ink : ColorToken::inkTertiary;
  look.smallParts = false;
  look.shrinkTo = 0.5;
  result_->setLook(look);
  std::optional<Motion::Animation> roll;
  if (animated)
    roll = Motion::Resolver{currentLook().reduceMotion}.animation(Motion::Spring::snappy,
                                                                  Motion::Kind::settle);
  result_->setMoney(keypad_.shownAmount(), roll);

  const AmountKeypad::Note note = AmountKeypad::note(reading, keypad_.localeID());
  note_->setText(keypadText(note.text));
  note_->setToken(noteColor(note.kind));

  use_->setEnabled(answered);
  for (KeypadSplitButton* button : splits_) button->setEnabled(answered);
  // The readout has no layout, so a change in the height of its front layer does not reach the
  // column unless it is announced here.
  readout_->updateGeometry();
}

void AmountKeypadView::keyPressEvent(QKeyEvent* event) {
  // Shortcuts go to the base class. Shift is left out of the test because signs such as * need it
  // on many keyboards.
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
    return QWidget::keyPressEvent(event);
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // A button in focus is pressed, as in any dialog; else the result is used.
      auto* focused = qobject_cast<QAbstractButton*>(focusWidget());
      // The confirming button is excepted because useResult does its work anyway, and does nothing
      // without an answer.
      if (focused != nullptr && focused != use_ && isAncestorOf(focused)) {
        focused->click();
      } else {
        useResult();
      }
      return;
    }
    case Qt::Key_Backspace:
      // Backspace removes the last entry, while Delete below clears the whole sum.
      press(Key::backspace());
      return;
    case Qt::Key_Delete:
      press(Key::clear());
      return;
    default:
      break;
  }
  // Buttons ignore characters they have no use for, so these arrive here even while a key or split
  // count has the focus.
  if (const auto key = typedKey(event->text())) {
    press(*key);
    return;
  }
  QWidget::keyPressEvent(event);
}

SheetHost* presentAmountKeypad(QWidget* presenter, const CurrencyCode& currency,
                               const QString& initialText, std::function<void(const Money&)> onUse,
                               Density density, std::optional<bool> hidesAmounts) {
  // The content is made after the chrome, so it reads the locale and the
  // hidden flag the sheet gives it.
  auto* placeholder = new QWidget;
  auto* host = new SheetHost(placeholder, presenter);
  // A given flag is passed on to the sheet's chrome; without one the chrome uses its own default.
  if (hidesAmounts) {
    host->sheetChromeForwarding(*hidesAmounts);
  } else {
    host->sheetChrome();
  }
  auto* view = new AmountKeypadView(currency, initialText, std::move(onUse), density);
  setSheetSize(view, SheetSize::managing);
  auto* column = new QVBoxLayout(placeholder);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(view);
  host->present();
  // Focus goes to the view once the sheet is up, so the user can type at once and Return uses the
  // result.
  view->setFocus();
  return host;
}

}  // namespace coffer::kit
