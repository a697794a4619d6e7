/*
 * Shows the app palette as a grid of colour buttons whose selection lives in a binding, not in the
 * widgets. A click writes the index through the binding, then follow() reads the binding back and
 * tells each swatch whether it is chosen, so the ring shows what was stored. Changes made
 * elsewhere arrive through refresh(), the same path without animation. A swatch keeps its chosen
 * flag apart from the ring width being drawn: the flag is exact at once while the ring may still
 * be moving.
 */
#include "app/accounts/color_index_picker.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <algorithm>

#include "app/kit/cell_grid_layout.h"
#include "app/kit/density_motion.h"
#include "app/kit/design_tokens.h"
#include "app/kit/interface_text.h"
#include "app/kit/theme.h"

namespace coffer {

namespace {

// A swatch is a button named after its colour, selected while ringed.
class SwatchAccessible final : public QAccessibleWidget {
 public:
  explicit SwatchAccessible(ColorSwatch* swatch) : QAccessibleWidget(swatch, QAccessible::Button) {}
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.selected = static_cast<ColorSwatch*>(widget())->isChosen();
    return state;
  }
  // The base class offers focusing but no press, so press is added in front of its names.
  QStringList actionNames() const override {
    return QStringList(pressAction()) + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    if (name == pressAction()) {
      static_cast<ColorSwatch*>(widget())->click();
      return;
    }
    QAccessibleWidget::doAction(name);
  }
};

// Qt asks with the class names of the object's meta-object chain, so this string must stay equal
// to the qualified class name; the cast relies on the match. Null lets other factories answer.
QAccessibleInterface* swatchAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("coffer::ColorSwatch")) {
    return new SwatchAccessible(static_cast<ColorSwatch*>(object));
  }
  return nullptr;
}

void installSwatchAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(swatchAccessibleFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace

ColorSwatch::ColorSwatch(int index, QWidget* parent) : kit::PressableArea(parent), index_(index) {
  installSwatchAccessibility();
  setFixedSize(kSide, kSide);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  // Names count from 1 and indexes from 0: index 0 is "Color 1", index 9 is "Color 10".
  setAccessibleName(kit::interfaceText("Color {number,number,integer}", {{"number", index + 1}}));
  connect(&settle_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    ring_ = value.toDouble();
    update();
  });
  // A spring's curve ends within a thousandth of its travel; it rests exactly.
  connect(&settle_, &QVariantAnimation::finished, this, [this] {
    ring_ = chosen_ ? kRing : 0;
    update();
  });
}

void ColorSwatch::setChosen(bool chosen, bool animated) {
  // follow() calls this on every swatch, so the unchanged ones must leave here without touching a
  // ring that is still settling.
  if (chosen == chosen_) return;
  chosen_ = chosen;
  const double target = chosen ? kRing : 0;
  settle_.stop();
  if (animated && !kit::currentLook().reduceMotion) {
    const kit::Motion::Animation motion = kit::Motion::Resolver{false}.animation(
        kit::Motion::Spring::snappy, kit::Motion::Kind::settle);
    // Starts from the width drawn now: a swatch unringed at 1.2 shrinks from 1.2 to 0 instead of
    // jumping to 2 first.
    settle_.setStartValue(ring_);
    settle_.setEndValue(target);
    settle_.setEasingCurve(kit::Motion::easingCurve(motion));
    settle_.setDuration(std::max(1, motion.milliseconds()));
    settle_.start();
  } else {
    ring_ = target;
    update();
  }
}

bool ColorSwatch::isSettling() const { return settle_.state() == QAbstractAnimation::Running; }

void ColorSwatch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const kit::KitAppearance look = kit::appearanceFor(this);
  const QPointF centre = QRectF(rect()).center();
  // In a 44-point square the centre is 22, so the circle runs from 9 to 35.
  const QRectF circle(centre.x() - kCircle / 2, centre.y() - kCircle / 2, kCircle, kCircle);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kit::paletteColor(index_, look));
  painter.drawEllipse(circle);
  // Qt draws a zero-width pen as a one-pixel line, so an absent ring must be skipped, not drawn
  // thin.
  if (ring_ > 0.01) {
    // Drawn inside the circle's edge.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kit::tokenColor(kit::ColorToken::ink, look), ring_));
    painter.drawEllipse(circle.adjusted(ring_ / 2, ring_ / 2, -ring_ / 2, -ring_ / 2));
  }
  if (hasFocus()) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kit::tokenColor(kit::ColorToken::accent, look), 2));
    painter.drawEllipse(circle.adjusted(-4, -4, 4, 4));
  }
}

void ColorSwatch::keyPressEvent(QKeyEvent* event) {
  auto* picker = qobject_cast<ColorIndexPicker*>(parentWidget());
  int step = 0;
  if (picker != nullptr) {
    switch (event->key()) {
      case Qt::Key_Left:
        step = -1;
        break;
      case Qt::Key_Right:
        step = 1;
        break;
      case Qt::Key_Up:
        // Up and Down move a whole row: with 5 columns, Up on index 7 goes to 2.
        step = -picker->columnCount();
        break;
      case Qt::Key_Down:
        step = picker->columnCount();
        break;
      default:
        break;
    }
  }
  if (step == 0) {
    kit::PressableArea::keyPressEvent(event);
    return;
  }
  const int target = index_ + step;
  const auto& all = picker->swatches();
  // A step off the palette, such as Left on index 0, leaves the focus where it is; the key still
  // counts as handled. Arrows move the focus only and choose nothing.
  if (target >= 0 && target < static_cast<int>(all.size())) {
    all[static_cast<std::size_t>(target)]->setFocus(Qt::OtherFocusReason);
  }
  event->accept();
}

ColorIndexPicker::ColorIndexPicker(kit::Binding<std::int64_t> selection, QWidget* parent)
    : QWidget(parent), selection_(std::move(selection)) {
  auto* grid = new kit::CellGridLayout(kMinimumColumn, kSpacing);
  grid->setContentsMargins(0, kVerticalInset, 0, kVerticalInset);
  setLayout(grid);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  for (int index = 0; index < kPaletteSize; ++index) {
    auto* swatch = new ColorSwatch(index, this);
    grid->addWidget(swatch);
    // Appended in index order, so a swatch's position equals its index; keyPressEvent() relies on
    // that.
    swatches_.push_back(swatch);
    connect(swatch, &QAbstractButton::clicked, this, [this, index] {
      selection_.set(index);
      follow(true);
    });
  }
  for (std::size_t i = 1; i < swatches_.size(); ++i) setTabOrder(swatches_[i - 1], swatches_[i]);
  follow(false);
}

ColorSwatch* ColorIndexPicker::chosen() const {
  for (ColorSwatch* swatch : swatches_) {
    if (swatch->isChosen()) return swatch;
  }
  return nullptr;
}

int ColorIndexPicker::columnCount() const {
  const QMargins m = layout()->contentsMargins();
  // The cast holds because the constructor installs this layout. The count is asked for anew each
  // time, so it follows a resize.
  return static_cast<const kit::CellGridLayout*>(layout())->columns(width() - m.left() - m.right());
}

void ColorIndexPicker::refresh() { follow(false); }

void ColorIndexPicker::follow(bool animated) {
  const std::int64_t value = selection_.get();
  // A value that equals no index unrings every swatch.
  for (ColorSwatch* swatch : swatches_) swatch->setChosen(swatch->index() == value, animated);
}

}  // namespace coffer
