/*
 * Turns a tapped reminder's identifier into a route and raises that route's flag, announcing it by
 * signal. The flags stay up until a setter lowers them.
 */
#include "app/model/notification_router.h"

#include "app/model/linux_reminder_scheduler.h"

namespace coffer {

std::optional<NotificationRouter::Route> NotificationRouter::routeOf(
    std::string_view requestID) noexcept {
  // "weekly-12" gives lastWeek; "Weekly-12" and "weekly" match nothing and give none.
  if (requestID.starts_with("weekly-")) return Route::lastWeek;
  if (requestID.starts_with("document-")) return Route::documents;
  if (requestID.starts_with("tax-")) return Route::taxes;
  return std::nullopt;
}

NotificationRouter& NotificationRouter::shared() {
  // Never deleted, so it is still there for whatever runs while the program exits.
  static NotificationRouter* router = new NotificationRouter;
  return *router;
}

NotificationRouter::NotificationRouter(QObject* parent) : QObject(parent) {}

bool NotificationRouter::opens(Route route) const noexcept {
  switch (route) {
    case Route::lastWeek:
      return opensLastWeek_;
    case Route::documents:
      return opensDocuments_;
    case Route::taxes:
      return opensTaxes_;
  }
  return false;
}

void NotificationRouter::setOpensLastWeek(bool opens) {
  // Without this return, raising a raised flag would signal again and one opening could become
  // two.
  if (opensLastWeek_ == opens) return;
  opensLastWeek_ = opens;
  emit opensLastWeekChanged(opens);
}

void NotificationRouter::setOpensDocuments(bool opens) {
  if (opensDocuments_ == opens) return;
  opensDocuments_ = opens;
  emit opensDocumentsChanged(opens);
}

void NotificationRouter::setOpensTaxes(bool opens) {
  if (opensTaxes_ == opens) return;
  opensTaxes_ = opens;
  emit opensTaxesChanged(opens);
}

void NotificationRouter::setOpens(Route route, bool opens) {
  switch (route) {
    case Route::lastWeek:
      setOpensLastWeek(opens);
      break;
    case Route::documents:
      setOpensDocuments(opens);
      break;
    case Route::taxes:
      setOpensTaxes(opens);
      break;
  }
}

void NotificationRouter::listen(LinuxReminderScheduler& scheduler) {
  // Queued: the scheduler may report from a thread of its own.
  connect(&scheduler, &LinuxReminderScheduler::activated, this, &NotificationRouter::tapped,
          Qt::QueuedConnection);
}

void NotificationRouter::tapped(const QString& requestID) {
  // Must be a named variable: the string_view below points into its bytes.
  const QByteArray id = requestID.toUtf8();
  // An identifier with no route changes no flag and sends no signal.
  if (const auto route = routeOf(std::string_view(id.constData(), id.size())))
    setOpens(*route, true);
}

}  // namespace coffer
