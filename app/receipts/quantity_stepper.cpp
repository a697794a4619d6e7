/*
 * Draws and runs a stepper that never changes its own quantity. A click, a key or an assistive
 * action ends in step(), which asks QuantitySteps::stepped for the next value and hands it to the
 * callback. The display moves only when the owner calls setQuantityMilli, which redraws through
 * refresh() and then announces the new value. The accessible interface reads the widget afresh on
 * each query, so it follows a quantity that turns from whole to fractional.
 */
#include "app/receipts/quantity_stepper.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <mutex>
#include <utility>

#include "app/kit/design_tokens.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "core/receipts/receipt_quantity_text.h"
#include "core/support/app_language.h"

namespace coffer {

namespace QuantitySteps {

bool isWhole(std::int64_t quantityMilli) noexcept {
  // The lower bound is needed besides the remainder, since 0 and -1000 also divide evenly. 1500
  // fails on its remainder of 500.
  return quantityMilli >= kOneUnit && quantityMilli % kOneUnit == 0;
}

// Exactly 1000 units still passes the first check, because one step down from there lands on 999.
// At 1 unit a step down gives nothing, and at 999 a step up gives nothing. The bound of that check
// assumes `units` is 1 or -1.
std::optional<std::int64_t> stepped(std::int64_t quantityMilli, int units) noexcept {
  // Above 1000 units no step lands in range; checked first, so the sum
  // cannot overflow.
  if (!isWhole(quantityMilli) || quantityMilli > kMost + kOneUnit) return std::nullopt;
  const std::int64_t next = quantityMilli + units * kOneUnit;
  if (next < kFewest || next > kMost) return std::nullopt;
  return next;
}

}  // namespace QuantitySteps

namespace {

// One adjustable element: its buttons and text are not children of it.
class QuantityStepperAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit QuantityStepperAccessible(QWidget* widget)
      : QAccessibleWidget(widget, QAccessible::SpinBox) {}

  // The cast is unchecked and relies on the factory below, which makes this interface only for the
  // stepper's class name.
  QuantityStepper* stepper() const { return static_cast<QuantityStepper*>(widget()); }

  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessible::Role role() const override {
    // A fractional quantity can't be stepped, so it is presented as plain text. interface_cast and
    // actionNames make the same test and have to agree with this one, or a screen reader would
    // offer an adjustment that does nothing.
    return stepper()->isWhole() ? QAccessible::SpinBox : QAccessible::StaticText;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return kit::interfaceText("Quantity");
    if (t == QAccessible::Value) return stepper()->quantityText();
    return QAccessibleWidget::text(t);
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface && stepper()->isWhole()) {
      return static_cast<QAccessibleValueInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  QStringList actionNames() const override {
    if (!stepper()->isWhole()) return {};
    return {increaseAction(), decreaseAction()};
  }
  // Needs no check for a whole quantity: step() drops a request that has no valid result.
  void doAction(const QString& name) override {
    if (name == increaseAction()) stepper()->increment();
    if (name == decreaseAction()) stepper()->decrement();
  }

  // In units; setting a value steps once toward it when it is one unit away.
  QVariant currentValue() const override {
    return QVariant::fromValue(stepper()->quantityMilli() / QuantitySteps::kOneUnit);
  }
  void setCurrentValue(const QVariant& value) override {
    const qlonglong target = value.toLongLong();
    // Read once, before either comparison, so a callback that sets the new quantity at once can't
    // make the second test fire as well. From 3, a target of 4 steps up, 2 steps down, and 7 is
    // ignored.
    const qlonglong now = stepper()->quantityMilli() / QuantitySteps::kOneUnit;
    if (target == now + 1) stepper()->increment();
    if (target == now - 1) stepper()->decrement();
  }
  QVariant maximumValue() const override {
    return QVariant::fromValue(QuantitySteps::kMost / QuantitySteps::kOneUnit);
  }
  QVariant minimumValue() const override {
    return QVariant::fromValue(QuantitySteps::kFewest / QuantitySteps::kOneUnit);
  }
  QVariant minimumStepSize() const override { return QVariant::fromValue(1); }
};

// Qt offers class names to each installed factory, and null passes the object on to the others.
// The name must match the meta-object's, namespace included, so renaming or moving the class means
// changing this string too.
QAccessibleInterface* quantityStepperAccessible(const QString& className, QObject* object) {
  if (className != QLatin1String("coffer::QuantityStepper")) return nullptr;
  auto* widget = qobject_cast<QWidget*>(object);
  return widget != nullptr ? new QuantityStepperAccessible(widget) : nullptr;
}

}  // namespace

QuantityStepButton::QuantityStepButton(std::string symbol, QWidget* parent)
    : QAbstractButton(parent), symbol_(std::move(symbol)) {
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(kSide, kSide);
}

void QuantityStepButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const kit::KitAppearance look = kit::appearanceFor(this);
  QPainterPath circle;
  // The half-pixel inset keeps the 1-pixel outline, which is centred on the path, inside the
  // widget instead of being cut at its edges.
  circle.addEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  QColor fill = kit::tokenColor(kit::ColorToken::surfaceRaised, look);
  if (isDown()) fill = fill.darker(110);
  painter.fillPath(circle, fill);
  painter.setPen(QPen(kit::tokenColor(kit::ColorToken::hairline, look), 1));
  painter.drawPath(circle);
  const double side = kit::TypeRamp::size(kit::TypeRamp::Step::caption);
  const QRectF mark((width() - side) / 2.0, (height() - side) / 2.0, side, side);
  kit::SymbolCatalog::paint(
      painter, symbol_, mark,
      kit::tokenColor(isEnabled() ? kit::ColorToken::ink : kit::ColorToken::inkTertiary, look));
}

QuantityStepper::QuantityStepper(std::int64_t quantityMilli,
                                 std::function<void(std::int64_t)> onChange, QWidget* parent)
    : QWidget(parent), quantityMilli_(quantityMilli), onChange_(std::move(onChange)) {
  // The factory is global to the process, so it is installed once however many steppers are made,
  // and before refresh() sets the accessible name of the first.
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(quantityStepperAccessible); });
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(kSpacing);
  // Created without a parent; adding it to the layout makes the stepper its parent and owner. The
  // same holds for the label and the plus button.
  minus_ = new QuantityStepButton("minus");
  connect(minus_, &QAbstractButton::clicked, this, [this] { decrement(); });
  line->addWidget(minus_, 0, Qt::AlignVCenter);
  text_ = new kit::KitLabel(QString(), kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
  text_->setTextFormat(Qt::PlainText);
  text_->setAlignment(Qt::AlignCenter);
  // Texts narrower than this all take the same width, so the buttons don't shift under the pointer
  // between two short quantities.
  text_->setMinimumWidth(kTextMinimumWidth);
  line->addWidget(text_, 0, Qt::AlignVCenter);
  plus_ = new QuantityStepButton("plus");
  connect(plus_, &QAbstractButton::clicked, this, [this] { increment(); });
  line->addWidget(plus_, 0, Qt::AlignVCenter);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Comes last because it uses both buttons and the label.
  refresh();
}

// Doesn't call the callback, so the owner may call this from inside it without starting a loop. An
// equal value returns early and announces nothing. The field is set before the event goes out,
// because a reader answering the event asks for the value again.
void QuantityStepper::setQuantityMilli(std::int64_t quantityMilli) {
  if (quantityMilli_ == quantityMilli) return;
  quantityMilli_ = quantityMilli;
  refresh();
  QAccessibleValueChangeEvent changed(
      this, QVariant::fromValue(quantityMilli_ / QuantitySteps::kOneUnit));
  QAccessible::updateAccessibility(&changed);
}

QString QuantityStepper::quantityText() const {
  // The qualifier is needed: inside the class, the plain name finds this member and not the free
  // function.
  return QString::fromStdString(
      coffer::quantityText(quantityMilli_, std::nullopt, interfaceLocale()));
}

void QuantityStepper::step(int units) {
  const std::optional<std::int64_t> next = QuantitySteps::stepped(quantityMilli_, units);
  // The stored quantity is left as it is. If the owner ignores the call, the old value stays on
  // screen.
  if (next && onChange_) onChange_(*next);
}

void QuantityStepper::refresh() {
  const bool whole = isWhole();
  minus_->setVisible(whole);
  plus_->setVisible(whole);
  // Asks the same function as step(), so a button is enabled exactly when a press has a value to
  // report: minus is off at 1000 and plus at 999000.
  minus_->setEnabled(QuantitySteps::stepped(quantityMilli_, -1).has_value());
  plus_->setEnabled(QuantitySteps::stepped(quantityMilli_, 1).has_value());
  text_->setText(quantityText());
  setFocusPolicy(whole ? Qt::StrongFocus : Qt::NoFocus);
  setAccessibleName(kit::interfaceText("Quantity"));
  update();
}

void QuantityStepper::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Plus:
      // Returning without the base class keeps the key here even at the end of the range, so an
      // arrow at 999 units doesn't go on to a parent. Other keys go to the base class, which lets
      // them through.
      increment();
      return;
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Minus:
      decrement();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void QuantityStepper::paintEvent(QPaintEvent*) {
  if (!hasFocus()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kit::tokenColor(kit::ColorToken::accent, kit::appearanceFor(this)), 2));
  // Inset by 1 because the 2-pixel pen reaches 1 pixel to either side of the line.
  painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
}

void QuantityStepper::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The text and the accessible name are fixed strings once set, so both have to be built again in
  // the new language.
  if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange) refresh();
}

}  // namespace coffer
