// A main window's side of the tapped notifications: whenever one of the
// router's flags rises (and once when the window opens, for a tap that
// started the program), the window reads the flag, lowers it and opens its
// place in its own navigator. With several windows the first to hear the
// flag takes it; the others then read it lowered and do nothing.
#pragma once

#include <QObject>

#include "app/model/notification_router.h"

namespace coffer {

class Navigator;

class NotificationHandOff : public QObject {
  Q_OBJECT

 public:
  // Both outlive the hand-off; a flag already raised is taken at once.
  NotificationHandOff(NotificationRouter& router, Navigator& navigator, QObject* parent = nullptr);

 private:
  void take(NotificationRouter::Route route);

  NotificationRouter& router_;
  Navigator& navigator_;
};

}  // namespace coffer
