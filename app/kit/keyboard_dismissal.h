// Scrolling that dismisses text entry as it moves: where it is set, a wheel
// or touch scroll hides the on-screen keyboard (the input panel). With a
// hardware keyboard there is no panel and nothing happens, as on any desktop.
#pragma once

class QWidget;

namespace coffer::kit {

// Set on a widget, it holds for everything inside it.
void setScrollDismissesKeyboard(QWidget* widget, bool dismisses);
bool scrollDismissesKeyboard(const QWidget* widget);

}  // namespace coffer::kit
