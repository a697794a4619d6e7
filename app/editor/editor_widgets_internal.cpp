/*
 * Wraps a widget in a padded row, and opens an arriving row by raising its maximum height step by
 * step instead of resizing it directly.
 */
#include "app/editor/editor_widgets_internal.h"

#include <QHBoxLayout>
#include <QVariantAnimation>

#include "app/kit/interface_text.h"

namespace coffer::editor_widgets {

QWidget* editorRow(QWidget* inside, int vertical) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(16, vertical, 16, vertical);
  line->addWidget(inside);
  return row;
}

QVariantAnimation* growIn(QWidget* row, const kit::Motion::Animation& animation) {
  auto* grow = new QVariantAnimation(row);
  grow->setStartValue(0.0);
  grow->setEndValue(1.0);
  grow->setDuration(animation.milliseconds());
  grow->setEasingCurve(kit::Motion::easingCurve(animation));
  // The cap is zero before the animation starts, so the row is not laid out at full height first.
  row->setMaximumHeight(0);
  QObject::connect(grow, &QVariantAnimation::valueChanged, row, [row](const QVariant& value) {
    row->setMaximumHeight(static_cast<int>(row->sizeHint().height() * value.toDouble() + 0.5));
  });
  // Lifting the cap lets the row grow later, for instance when its text wraps.
  QObject::connect(grow, &QVariantAnimation::finished, row,
                   [row] { row->setMaximumHeight(QWIDGETSIZE_MAX); });
  // The animation deletes itself once stopped, so the returned pointer must not be kept beyond
  // that.
  grow->start(QAbstractAnimation::DeleteWhenStopped);
  return grow;
}

}  // namespace coffer::editor_widgets
