// What the editor's sections share: a padded form row and the growth of a
// row that arrives inside the editor spring.
#pragma once

#include <QString>
#include <QWidget>
#include <string_view>

#include "app/kit/density_motion.h"

class QVariantAnimation;

namespace coffer::editor_widgets {

// A row holding one widget, padded like the other rows of a form.
QWidget* editorRow(QWidget* inside, int vertical = 8);

// Lets `row` grow from no height to its own with `animation`; the animation
// is the row's child and ends on its own.
QVariantAnimation* growIn(QWidget* row, const kit::Motion::Animation& animation);

}  // namespace coffer::editor_widgets
