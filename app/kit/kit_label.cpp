/*
 * Paints plain-text labels with a font from the type ramp and a colour looked up while painting,
 * and supplies accessible interfaces for the kit's widgets. The setters store a value, then
 * refresh or repaint. The factory reads a label's heading state when its interface is made, which
 * is why setHeading discards an existing interface.
 */
#include "app/kit/kit_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPainter>

#include "app/kit/content_accessibility.h"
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
  if (QAccessibleInterface* content = contentAccessibleInterface(className, object)) {
    return content;
  }
  // Qt asks the factory again with the name of each base class, so a subclass of KitLabel is
  // matched here too.
  if (className == QLatin1String("coffer::kit::KitLabel")) {
    auto* label = static_cast<KitLabel*>(object);
    if (label->isHeading()) return new HeadingAccessible(label);
  }
  if (className == QLatin1String("coffer::kit::GlassGround") ||
      className == QLatin1String("coffer::kit::CategoryIconCircle")) {
    return new HiddenAccessible(static_cast<QWidget*>(object));
  }
  // Null lets Qt go on to its other factories, which is how a label that is no heading gets the
  // standard interface.
  return nullptr;
}

}  // namespace

KitLabel::KitLabel(const QString& text, TypeRamp::Step step, ColorToken token, QWidget* parent)
    : QLabel(parent), step_(step), token_(token) {
  // Set before the text, so QLabel does not take text that looks like HTML for rich text.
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
  // Wrapping is switched off whichever way elision is set, so a caller who turns elision off and
  // wants wrapping has to set it again.
  setWordWrap(false);
  // minimumSizeHint depends on the elided flag, so the layout has to ask for it again.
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

QSize KitLabel::minimumSizeHint() const {
  // An elided label asks for the width of the ellipsis alone, which lets a layout make it narrower
  // than its text.
  if (!elided_) return QLabel::minimumSizeHint();
  const QFontMetrics metrics(font());
  return {metrics.horizontalAdvance(QStringLiteral("…")), metrics.height()};
}

void KitLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::ParentChange) refreshLook();
}

void KitLabel::showEvent(QShowEvent* event) {
  refreshLook();
  QLabel::showEvent(event);
}

void KitLabel::paintEvent(QPaintEvent*) {
  // The colour is resolved at each paint, so a new look costs no restyling.
  QPainter painter(this);
  painter.setPen(textColor());
  painter.setFont(font());
  const QRect box = contentsRect();
  int flags = static_cast<int>(alignment());
  if (elided_) {
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, box.width());
    painter.drawText(box, flags | Qt::TextSingleLine, shown);
    return;
  }
  if (wordWrap()) flags |= Qt::TextWordWrap;
  painter.drawText(box, flags, text());
}

void KitLabel::refreshLook() {
  const TypeRamp::Style style = TypeRamp::style(step_, density_);
  // An equal font is skipped, since setFont would trigger a new layout pass at each show. The font
  // change it sends to changeEvent does not lead back here, as that reacts to a change of parent.
  if (font() != style.font) setFont(style.font);
  update();
}

void installKitAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(kitAccessibleFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace coffer::kit
