#include "app/kit/kit_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPainter>

#include "app/kit/theme.h"

namespace coffer::kit {

namespace {

class HeadingAccessible : public QAccessibleWidget {
 public:
  explicit HeadingAccessible(KitLabel* label) : QAccessibleWidget(label, QAccessible::Heading) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return static_cast<KitLabel*>(widget())->text();
    return QAccessibleWidget::text(t);
  }
};

// The ground behind a window is decoration: assistive technologies skip it.
class HiddenAccessible : public QAccessibleWidget {
 public:
  explicit HiddenAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.invisible = true;
    return state;
  }
};

QAccessibleInterface* kitAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("coffer::kit::KitLabel")) {
    auto* label = static_cast<KitLabel*>(object);
    if (label->isHeading()) return new HeadingAccessible(label);
  }
  if (className == QLatin1String("coffer::kit::GlassGround")) {
    return new HiddenAccessible(static_cast<QWidget*>(object));
  }
  return nullptr;
}

}  // namespace

KitLabel::KitLabel(const QString& text, TypeRamp::Step step, ColorToken token, QWidget* parent)
    : QLabel(parent), step_(step), token_(token) {
  setTextFormat(Qt::PlainText);
  setText(text);
  refreshLook();
}

void KitLabel::setToken(ColorToken token) {
  token_ = token;
  refreshLook();
}

void KitLabel::setDensity(Density density) {
  density_ = density;
  refreshLook();
}

void KitLabel::setElided(bool elided) {
  elided_ = elided;
  setWordWrap(false);
  updateGeometry();
  update();
}

void KitLabel::setHeading(bool heading) {
  if (heading_ == heading) return;
  heading_ = heading;
  // An interface made before (for an earlier announcement) has the old role.
  if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(this)) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
  }
}

QColor KitLabel::textColor() const { return tokenColor(token_, appearanceFor(this)); }

int KitLabel::baseline() const {
  const QFontMetrics metrics(font());
  const int textHeight = metrics.height();
  const QRect box = contentsRect();
  int top = box.top();
  if (alignment() & Qt::AlignVCenter) top += (box.height() - textHeight) / 2;
  if (alignment() & Qt::AlignBottom) top = box.bottom() + 1 - textHeight;
  return top + metrics.ascent();
}

QSize KitLabel::minimumSizeHint() const {
  if (!elided_) return QLabel::minimumSizeHint();
  const QFontMetrics metrics(font());
  return {metrics.horizontalAdvance(QStringLiteral("…")), metrics.height()};
}

void KitLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  // A new look arrives as a new style sheet (and palette) for the application.
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::ParentChange) refreshLook();
}

void KitLabel::showEvent(QShowEvent* event) {
  refreshLook();
  QLabel::showEvent(event);
}

void KitLabel::paintEvent(QPaintEvent* event) {
  if (!elided_) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.setFont(font());
  const QRect box = contentsRect();
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, box.width());
  painter.drawText(box, static_cast<int>(alignment()) | Qt::TextSingleLine, shown);
}

void KitLabel::refreshLook() {
  const TypeRamp::Style style = TypeRamp::style(step_, density_);
  if (font() != style.font) setFont(style.font);
  QPalette colours = palette();
  const QColor colour = textColor();
  if (colours.color(QPalette::WindowText) != colour) {
    colours.setColor(QPalette::WindowText, colour);
    colours.setColor(QPalette::Text, colour);
    setPalette(colours);
  }
}

void installKitAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(kitAccessibleFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace coffer::kit
