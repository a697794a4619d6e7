/*
 * Checks how NotificationRouter picks a route from the prefix of a tapped notification's
 * identifier, and that the flag raised for it stays up until it is lowered.
 */
#include "app/model/notification_router.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <optional>
#include <string>

namespace coffer {
namespace notification_router_test {
namespace {

using Route = NotificationRouter::Route;

TEST(NotificationRouterTest, ATapRaisesTheFlagOfItsPrefixOnly) {
  struct Case {
    std::string id;
    std::optional<Route> route;
  };
  // The hyphen belongs to the prefix, case counts, and the match starts at the first character:
  // `weekly-` alone is enough, while `weekly`, `taxes-2026` and a leading space lead nowhere.
  const Case cases[] = {
      {"weekly-2026-03-16", Route::lastWeek},
      {"document-6F9619FF-8B86-D011-B42D-00C04FC964FF-7", Route::documents},
      {"tax-2026-4-10", Route::taxes},
      {"weekly-", Route::lastWeek},
      {"Weekly-2026-03-16", std::nullopt},
      {"WEEKLY-2026-03-16", std::nullopt},
      {"Document-x", std::nullopt},
      {"TAX-2026-1-3", std::nullopt},
      {" weekly-2026-03-16", std::nullopt},
      {"weekly", std::nullopt},
      {"taxes-2026", std::nullopt},
      {"budget-2026-03-16-6F9619FF-8B86-D011-B42D-00C04FC964FF", std::nullopt},
      {"day-2026-03-16", std::nullopt},
      {"2026-03-14|2026-03-15|false", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(NotificationRouter::routeOf(c.id), c.route);
    // A new router for each case, since a flag raised by the one before would still be up.
    NotificationRouter router;
    router.tapped(QString::fromStdString(c.id));
    // An empty route equals none of the three, so an unknown identifier must leave every flag
    // down.
    for (const Route route : {Route::lastWeek, Route::documents, Route::taxes})
      EXPECT_EQ(router.opens(route), c.route == route);
  }
}

TEST(NotificationRouterTest, ASecondTapOfARaisedKindTellsNothing) {
  NotificationRouter router;
  QSignalSpy raised(&router, &NotificationRouter::opensLastWeekChanged);
  router.tapped(QStringLiteral("weekly-2026-03-09"));
  router.tapped(QStringLiteral("weekly-2026-03-16"));
  EXPECT_EQ(raised.count(), 1);
  EXPECT_TRUE(router.opensLastWeek());
  router.setOpensLastWeek(false);
  router.tapped(QStringLiteral("weekly-2026-03-16"));
  // Raised by the first tap, lowered by the setter, raised again: three changes.
  EXPECT_EQ(raised.count(), 3);
  EXPECT_EQ(&NotificationRouter::shared(), &NotificationRouter::shared());
}

}  // namespace
}  // namespace notification_router_test
}  // namespace coffer
