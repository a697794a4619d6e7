/*
 * Computes the in-between texts of a changing figure and drives them with an animation on the
 * label. The label must already hold the new text when the roll starts, since that text is read as
 * the target before the first frame overwrites it.
 */
#include "app/kit/figure_roll.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

#include "app/kit/kit_label.h"

namespace coffer::kit {

QString rolledFigure(const QString& from, const QString& to, double progress) {
  if (progress >= 1.0) return to;
  QString shown = to;
  const double part = std::clamp(progress, 0.0, 1.0);
  for (qsizetype back = 1; back <= to.size(); ++back) {
    const QChar after = to[to.size() - back];
    // Separators, signs and currency marks come straight from `to` and do not move.
    if (!after.isDigit()) continue;
    // A digit with none under it in the old figure runs up from 0.
    const QChar before = back <= from.size() ? from[from.size() - back] : QChar(u'0');
    const int start = before.isDigit() ? before.digitValue() : 0;
    // Adding 10 before the remainder keeps the run forward: from 8 to 3 is (3 - 8 + 10) % 10 = 5
    // steps. Halfway, floor(2.5) = 2 steps are done and the digit shows (8 + 2) % 10 = 0.
    const int steps = (after.digitValue() - start + 10) % 10;
    const int run = static_cast<int>(std::floor(steps * part));
    shown[to.size() - back] = QChar(u'0' + (start + run) % 10);
  }
  return shown;
}

void rollFigure(KitLabel& label, const QString& from, bool reduceMotion) {
  const QString to = label.text();
  if (from == to) return;
  if (reduceMotion) {
    auto* effect = new QGraphicsOpacityEffect(&label);
    label.setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", &label);
    fade->setDuration(kFigureFadeMilliseconds);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // Clearing the effect also deletes it, so the label paints directly again after the fade.
    QObject::connect(fade, &QAbstractAnimation::finished, &label,
                     [&label] { label.setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    return;
  }
  auto* roll = new QVariantAnimation(&label);
  roll->setDuration(kFigureRollMilliseconds);
  roll->setEasingCurve(QEasingCurve::OutCubic);
  roll->setStartValue(0.0);
  roll->setEndValue(1.0);
  QObject::connect(roll, &QVariantAnimation::valueChanged, &label,
                   [&label, from, to](const QVariant& value) {
                     label.setText(rolledFigure(from, to, value.toDouble()));
                   });
  QObject::connect(roll, &QAbstractAnimation::finished, &label,
                   [&label, to] { label.setText(to); });
  // At progress 0 this puts the old digits into the new text's layout, so the new figure does not
  // flash up before the roll.
  label.setText(rolledFigure(from, to, 0.0));
  roll->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace coffer::kit
