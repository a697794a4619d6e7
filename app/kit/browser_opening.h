// Opening an address in the user's web browser, and saying so on screen
// when none opens, with the address to copy.
#pragma once

#include <QUrl>
#include <functional>

class QWidget;

namespace coffer::kit {

class TextFieldAlert;

// Opens `address` through `open` (the desktop's opener when empty). When no
// browser opens, an alert over `over` (the window in front when null) shows
// the address, selected, with "Copy"; the alert is returned, else null.
TextFieldAlert* openInBrowser(const QUrl& address, QWidget* over = nullptr,
                              const std::function<bool(const QUrl&)>& open = {});

}  // namespace coffer::kit
