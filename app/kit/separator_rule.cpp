/*
 * Paints a one-pixel line across its full width, looking up the colour at each paint, and takes no
 * keyboard focus.
 */
#include "app/kit/separator_rule.h"

#include <QPainter>
#include <QSizePolicy>

#include "app/kit/design_tokens.h"
#include "app/kit/theme.h"

namespace coffer::kit {

SeparatorRule::SeparatorRule(QWidget* parent) : QWidget(parent) {
  setFixedHeight(1);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFocusPolicy(Qt::NoFocus);
}

void SeparatorRule::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), tokenColor(ColorToken::separator, appearanceFor(this)));
}

}  // namespace coffer::kit
