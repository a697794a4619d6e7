/*
 * Turns a raised notification flag into a navigation of this window: each signal ends in take,
 * which tests the flag, lowers it and only then navigates. The constructor connects first and
 * afterwards runs the same routine over the three routes.
 */
#include "app/shell/notification_hand_off.h"

#include "app/navigation/navigator.h"

namespace coffer {

using Route = NotificationRouter::Route;

NotificationHandOff::NotificationHandOff(NotificationRouter& router, Navigator& navigator,
                                         QObject* parent)
    : QObject(parent), router_(router), navigator_(navigator) {
  connect(&router_, &NotificationRouter::opensLastWeekChanged, this,
          [this] { take(Route::lastWeek); });
  connect(&router_, &NotificationRouter::opensDocumentsChanged, this,
          [this] { take(Route::documents); });
  connect(&router_, &NotificationRouter::opensTaxesChanged, this, [this] { take(Route::taxes); });
  for (const Route route : {Route::lastWeek, Route::documents, Route::taxes}) take(route);
}

void NotificationHandOff::take(Route route) {
  // The flag as it is now: another window may have taken it meanwhile.
  if (!router_.opens(route)) return;
  // Lowered before navigating, so a take that runs while the navigator is changing place finds the
  // flag down and returns instead of opening the place twice.
  router_.setOpens(route, false);
  switch (route) {
    case Route::lastWeek:
      navigator_.showLastWeek();
      break;
    case Route::documents:
      navigator_.show(Destination::documents);
      break;
    case Route::taxes:
      navigator_.show(Destination::taxes);
      break;
  }
}

}  // namespace coffer
