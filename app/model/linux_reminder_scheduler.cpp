/*
 * Keeps a plan of reminder requests and turns each into a desktop notification over D-Bus.
 * Replacing or clearing the plan changes it under the mutex, then hands over to rearm on the
 * object's own thread, which takes out what is due and sets one timer for the earliest request
 * left. Due requests pass through a capability query and then a Notify call each, and the number
 * in the reply is what later taps and closings are matched by. The timer, a resume and a time zone
 * change all lead back to rearm.
 */
#include "app/model/linux_reminder_scheduler.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QThread>
#include <algorithm>

#include "app/kit/interface_text.h"
#include "app/model/boot_clock_timer.h"
#include "platform/system_log.h"

namespace coffer {

namespace {

const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kNotificationsInterface = QStringLiteral("org.freedesktop.Notifications");
constexpr int kServerCallTimeoutMs = 2000;

// The local moment a request names; none when a piece is out of range.
std::optional<QDateTime> reminderFireMoment(const ReminderRequest& request) {
  const CalendarDate& date = request.fireDate;
  // The month is checked before daysInMonth is called, and the chain stops at the first failure,
  // so that function gets only months 1 to 12. 30 February is refused here, while 23:59 passes.
  if (date.year < CalendarDate::kFirstSupportedYear ||
      date.year > CalendarDate::kLastSupportedYear || date.month < 1 || date.month > 12 ||
      date.day < 1 || date.day > CalendarDate::daysInMonth(date.year, date.month) ||
      request.hour < 0 || request.hour > 23 || request.minute < 0 || request.minute > 59)
    return std::nullopt;
  const QDate day(static_cast<int>(date.year), static_cast<int>(date.month),
                  static_cast<int>(date.day));
  const QTime time(static_cast<int>(request.hour), static_cast<int>(request.minute));
  // A time a clock change skips is moved past the gap by Qt.
  return QDateTime(day, time, Qt::LocalTime);
}

// Text for a server that reads the body as markup: shown as it is.
QString plainBodyForMarkup(const QString& text) { return text.toHtmlEscaped(); }

}  // namespace

LinuxReminderScheduler::LinuxReminderScheduler(Buses buses, Identity identity, Now now,
                                               QObject* parent)
    : QObject(parent),
      buses_(std::move(buses)),
      identity_(std::move(identity)),
      now_(std::move(now)) {
  // The SLOT strings are matched at run time: a slot renamed or given other parameters still
  // compiles but is no longer called.
  buses_.session.connect(buses_.notifications, kNotificationsPath, kNotificationsInterface,
                         QStringLiteral("ActionInvoked"), this,
                         SLOT(actionInvoked(quint32, QString)));
  buses_.session.connect(buses_.notifications, kNotificationsPath, kNotificationsInterface,
                         QStringLiteral("NotificationClosed"), this,
                         SLOT(notificationClosed(quint32, quint32)));
  // Without a system bus the timer alone is left to notice a resume or a new time zone, and it
  // runs only while a request is pending.
  if (buses_.system.isConnected()) {
    buses_.system.connect(buses_.login, QStringLiteral("/org/freedesktop/login1"),
                          QStringLiteral("org.freedesktop.login1.Manager"),
                          QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
    buses_.system.connect(buses_.timeDate, QStringLiteral("/org/freedesktop/timedate1"),
                          QStringLiteral("org.freedesktop.DBus.Properties"),
                          QStringLiteral("PropertiesChanged"), this,
                          SLOT(timeDatePropertiesChanged(QString, QVariantMap, QStringList)));
  }
}

// Defined here because the header only declares BootClockTimer, and the unique_ptr needs the whole
// type to delete it.
LinuxReminderScheduler::~LinuxReminderScheduler() = default;

QDateTime LinuxReminderScheduler::now() const {
  return now_ ? now_() : QDateTime::currentDateTime();
}

// Only looks: unlike requestAuthorization it never starts a server. The bus interface is null when
// the session bus is not connected.
bool LinuxReminderScheduler::isAuthorized() {
  QDBusConnectionInterface* bus = buses_.session.interface();
  return bus && bus->isServiceRegistered(buses_.notifications).value();
}

bool LinuxReminderScheduler::requestAuthorization() {
  QDBusConnectionInterface* bus = buses_.session.interface();
  if (!bus) {
    SystemLog::write(SystemLog::Level::error, kLogCategory, "authorization failed: no session bus");
    return false;
  }
  if (bus->isServiceRegistered(buses_.notifications).value()) return true;
  // A name the bus cannot activate is a plain no and is not logged; a start that fails is.
  if (!bus->activatableServiceNames().value().contains(buses_.notifications)) return false;
  const QDBusReply<void> started = bus->startService(buses_.notifications);
  if (!started.isValid()) {
    const std::string name = started.error().name().toStdString();
    SystemLog::write(SystemLog::Level::error, kLogCategory, "authorization failed: " + name);
    return false;
  }
  return bus->isServiceRegistered(buses_.notifications).value();
}

void LinuxReminderScheduler::replacePending(const std::vector<ReminderRequest>& requests) {
  // Read once, so that every request of the call is judged against the same moment.
  const QDateTime current = now();
  std::vector<ReminderRequest> plan;
  plan.reserve(requests.size());
  for (const ReminderRequest& request : requests) {
    const auto fireAt = reminderFireMoment(request);
    if (!fireAt) {
      SystemLog::write(SystemLog::Level::error, kLogCategory,
                       "could not schedule: invalid request");
      continue;
    }
    // Runs before the check for a passed time, so a later request removes an earlier one of the
    // same identifier even when it is dropped itself. At 12:00, "a" for 18:00 followed by "a" for
    // 08:00 the same day leaves no "a". An invalid request never gets here and removes nothing.
    std::erase_if(plan, [&](const ReminderRequest& kept) { return kept.id == request.id; });
    if (*fireAt <= current) continue;  // its time has passed: dropped
    plan.push_back(request);
  }
  {
    // The lock must end before rearmOnOwnThread, which may call rearm directly, and rearm locks
    // the same non-recursive mutex.
    std::lock_guard lock(mutex_);
    plan_ = std::move(plan);
  }
  rearmOnOwnThread();
}

// With the plan empty, rearm drops the timer and sets no new one. Notifications already shown
// stay, as do their entries in shownRequests_.
void LinuxReminderScheduler::removeAll() {
  {
    std::lock_guard lock(mutex_);
    plan_.clear();
  }
  rearmOnOwnThread();
}

std::vector<std::string> LinuxReminderScheduler::pendingIDs() const {
  std::vector<std::pair<QDateTime, std::string>> timed;
  {
    std::lock_guard lock(mutex_);
    for (const ReminderRequest& request : plan_)
      timed.emplace_back(*reminderFireMoment(request), request.id);
  }
  // Stable, so requests due at the same moment keep their order in the plan. The moments were read
  // without a check because replacePending lets in only requests that have one.
  std::stable_sort(timed.begin(), timed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> ids;
  for (auto& [moment, id] : timed) ids.push_back(std::move(id));
  return ids;
}

// Takes no lock, as shownRequests_ belongs to the scheduler's thread; call it there. A
// notification that was closed gives none.
std::optional<std::string> LinuxReminderScheduler::requestOf(quint32 notificationID) const {
  const auto found = shownRequests_.find(notificationID);
  if (found == shownRequests_.end()) return std::nullopt;
  return found->second.requestID;
}

void LinuxReminderScheduler::rearmOnOwnThread() {
  if (QThread::currentThread() == thread()) {
    rearm();
  } else {
    // The queued call reads the plan when it runs, not when it is posted, so it works on the
    // latest one.
    QMetaObject::invokeMethod(this, &LinuxReminderScheduler::rearm, Qt::QueuedConnection);
  }
}

// May be called at any time and any number of times: it starts from the clock and the plan alone.
// A due request is moved out of the plan under the lock, so a second call does not show it again.
void LinuxReminderScheduler::rearm() {
  if (timer_) timer_->cancel();
  timer_.reset();
  const QDateTime current = now();
  std::vector<ReminderRequest> due;
  std::optional<QDateTime> next;
  {
    std::lock_guard lock(mutex_);
    std::vector<ReminderRequest> later;
    for (ReminderRequest& request : plan_) {
      const QDateTime moment = *reminderFireMoment(request);
      // A request due exactly now counts as due. Its moment is worked out afresh, so after a
      // change of zone a 09:00 reminder means 09:00 in the new one.
      if (moment <= current) {
        due.push_back(std::move(request));
      } else {
        if (!next || moment < *next) next = moment;
        later.push_back(std::move(request));
      }
    }
    plan_ = std::move(later);
  }
  // Comes before the return below, since the last requests of a plan are due with no next one to
  // wait for.
  if (!due.empty()) showWhenServerAnswers(std::move(due));
  if (!next) return;
  // A request 40 minutes away is reached in waits of 15, 15 and 10 minutes; the first two wake-ups
  // find it not yet due and only set the timer again.
  const qint64 wait = std::clamp<qint64>(
      current.msecsTo(*next), 1,
      std::chrono::duration_cast<std::chrono::milliseconds>(kLongestWait).count());
  timer_ = std::make_unique<BootClockTimer>(std::chrono::milliseconds(wait));
  // Queued, because rearm destroys the timer that fired, which must not happen while that timer is
  // still emitting its signal.
  connect(timer_.get(), &BootClockTimer::fired, this, &LinuxReminderScheduler::rearm,
          Qt::QueuedConnection);
}

// Asks again for each batch, so the answer fits the server running now. The call does not block;
// the requests wait inside the handler.
void LinuxReminderScheduler::showWhenServerAnswers(std::vector<ReminderRequest> due) {
  const QDBusMessage call =
      QDBusMessage::createMethodCall(buses_.notifications, kNotificationsPath,
                                     kNotificationsInterface, QStringLiteral("GetCapabilities"));
  auto* watcher =
      new QDBusPendingCallWatcher(buses_.session.asyncCall(call, kServerCallTimeoutMs), this);
  // With this object as the context, the handler is not run once the scheduler is gone, and the
  // due requests it holds go with it.
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, due = std::move(due)](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            const QDBusPendingReply<QStringList> reply = *finished;
            // Without an answer the body is escaped: markup shown as text is
            // only untidy, text read as markup could change what is shown.
            const bool markup =
                reply.isError() || reply.value().contains(QStringLiteral("body-markup"));
            for (const ReminderRequest& request : due) show(request, markup);
          });
}

void LinuxReminderScheduler::show(const ReminderRequest& request, bool escapeMarkup) {
  const QString body = QString::fromStdString(request.body);
  QDBusMessage call = QDBusMessage::createMethodCall(
      buses_.notifications, kNotificationsPath, kNotificationsInterface, QStringLiteral("Notify"));
  QVariantMap hints;
  hints.insert(QStringLiteral("suppress-sound"), true);
  hints.insert(QStringLiteral("desktop-entry"), identity_.desktopEntry);
  // The order and the exact integer types form the signature of Notify, hence the explicit casts.
  // The 0 asks for a new notification instead of replacing one, and -1 leaves the time on screen
  // to the server. Only the body is escaped; the title goes as it is.
  call << identity_.applicationName << quint32(0) << QString()
       << QString::fromStdString(request.title) << (escapeMarkup ? plainBodyForMarkup(body) : body)
       << QStringList{QStringLiteral("default"), kit::interfaceText("Open")} << hints << qint32(-1);
  auto* watcher =
      new QDBusPendingCallWatcher(buses_.session.asyncCall(call, kServerCallTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, id = request.id](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            const QDBusPendingReply<quint32> reply = *finished;
            // The request has already left the plan, so a failed call is logged and not repeated.
            if (reply.isError()) {
              SystemLog::write(SystemLog::Level::error, kLogCategory,
                               "could not schedule: " + reply.error().name().toStdString());
              return;
            }
            // The sender of the reply is kept with the number, as both signal handlers compare it
            // with the sender of their signal.
            shownRequests_[reply.value()] = {id, reply.reply().service()};
            emit shown(QString::fromStdString(id), reply.value());
          });
}

void LinuxReminderScheduler::actionInvoked(quint32 notificationID, const QString& action) {
  // "default" is the one action show offers. The entry is kept after a tap and goes only when the
  // notification is closed.
  if (action != QStringLiteral("default")) return;
  const auto found = shownRequests_.find(notificationID);
  if (found == shownRequests_.end()) return;
  // Only the server that showed it speaks for it.
  if (!calledFromDBus() || message().service() != found->second.server) return;
  emit activated(QString::fromStdString(found->second.requestID));
}

void LinuxReminderScheduler::notificationClosed(quint32 notificationID, quint32) {
  const auto found = shownRequests_.find(notificationID);
  if (found == shownRequests_.end()) return;
  // Numbers are unique only within one server, so a closing from another must not erase this
  // entry.
  if (calledFromDBus() && message().service() != found->second.server) return;
  shownRequests_.erase(found);
}

void LinuxReminderScheduler::prepareForSleep(bool sleeping) {
  // The signal comes with true before the sleep and false after it; only then can requests have
  // come due unnoticed.
  if (!sleeping) rearm();
}

void LinuxReminderScheduler::timeDatePropertiesChanged(const QString& interfaceName,
                                                       const QVariantMap& changed,
                                                       const QStringList& invalidated) {
  if (interfaceName != QStringLiteral("org.freedesktop.timedate1")) return;
  // A changed property is announced either with its new value or by name alone, so both places are
  // searched. The value is not needed, as rearm works out the moments anew.
  if (changed.contains(QStringLiteral("Timezone")) ||
      invalidated.contains(QStringLiteral("Timezone")))
    rearm();
}

}  // namespace coffer
