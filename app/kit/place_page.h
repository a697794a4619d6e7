// The scrolled page of a place: it fills its owner, scrolls up and down
// only, has no frame and lies on the window's ground. Its column holds the
// place's blocks 24 apart inside the place's margins; the caller adds them
// and the stretch under them.
#pragma once

#include <QString>

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace coffer::kit {

struct PlacePage {
  QScrollArea* scroll = nullptr;
  QVBoxLayout* column = nullptr;
};

PlacePage placePage(QWidget& owner, const QString& pageName);

}  // namespace coffer::kit
