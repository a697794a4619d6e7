// A figure's change shown as motion: its digits roll forward (each changed
// digit runs up through the ones after it, never counting down) to the new
// text; under reduced motion the new text is set at once and fades in.
// Either way the label ends on exactly the new text.
#pragma once

#include <QString>

namespace coffer::kit {

class KitLabel;

// The figure `progress` (0 to 1) of the way from `from` to `to`: the text
// of `to` whose digits, aligned from the right with those of `from` (0
// where `from` has none), have run forward that part of the way; `to`
// itself at 1.
QString rolledFigure(const QString& from, const QString& to, double progress);

// Rolls (or fades) `label` from `from` to its own current text.
void rollFigure(KitLabel& label, const QString& from, bool reduceMotion);

inline constexpr int kFigureRollMilliseconds = 420;
inline constexpr int kFigureFadeMilliseconds = 180;

}  // namespace coffer::kit
