// The app's notification scheduler on a Linux desktop. The desktop's
// notification server (org.freedesktop.Notifications) shows a notification
// at once and has no schedule of its own, so the plan is held here: one timer
// for the next request, on the boot clock, shows every request whose local
// date and time has come. The timer is armed again after the computer
// resumes (login1's PrepareForSleep), when the time zone changes (timedate1)
// and at least every quarter of an hour, so a wall clock set by hand is
// followed too.
//
// Nothing of the plan is stored: the app plans again at every start, which
// also covers a crash between the removal and the additions of a
// replacement. A request whose time has passed when it is handed in is
// dropped; one that came due while the computer slept is shown on resume.
// A tap on a shown notification ("default" action) is reported with the
// request's identifier, only when it comes from the server that showed that
// notification: another peer on the bus, or a later owner of the server's
// name reusing its numbers, is not heard.
//
// The operations may be called from any thread; the timer and the bus
// signals live on the scheduler's thread. A replacement takes the whole plan
// at once, so of two overlapping calls the later plan wins.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/rules/reminder.h"

namespace coffer {

class BootClockTimer;

// Where the reminder scheduler talks: the session bus for notifications, the
// system bus for suspend and time-zone signals. Tests give buses and
// names of their own.
struct NotificationBuses {
  QDBusConnection session = QDBusConnection::sessionBus();
  QString notifications = QStringLiteral("org.freedesktop.Notifications");
  QDBusConnection system = QDBusConnection::systemBus();
  QString login = QStringLiteral("org.freedesktop.login1");
  QString timeDate = QStringLiteral("org.freedesktop.timedate1");
};

// How the notifications name the program.
struct NotificationIdentity {
  QString applicationName = QStringLiteral("Tallyfern");
  // The desktop file's name without ".desktop".
  QString desktopEntry = QStringLiteral("tallyfern");
};

class LinuxReminderScheduler : public QObject, public QDBusContext, public ReminderScheduling {
  Q_OBJECT

 public:
  static constexpr const char* kLogCategory = "reminders";
  // The longest the timer sleeps before it looks at the clock again.
  static constexpr std::chrono::minutes kLongestWait{15};

  using Buses = NotificationBuses;
  using Identity = NotificationIdentity;
  // The local wall-clock time now.
  using Now = std::function<QDateTime()>;

  explicit LinuxReminderScheduler(Buses buses = {}, Identity identity = {}, Now now = {},
                                  QObject* parent = nullptr);
  ~LinuxReminderScheduler() override;

  // Authorised means a notification server owns the bus name; asking
  // starts one the bus can activate.
  bool requestAuthorization() override;
  bool isAuthorized() override;
  // The whole plan: every pending request goes, then these are kept in
  // order. One with a date, hour or minute out of range is refused and
  // logged ("could not schedule: invalid request"); a later one with the
  // identifier of an earlier one replaces it.
  void replacePending(const std::vector<ReminderRequest>& requests) override;
  void removeAll() override;

  // The identifiers still to be shown, in the order they come due.
  std::vector<std::string> pendingIDs() const;
  // The request a shown notification came from, by the server's identifier.
  std::optional<std::string> requestOf(quint32 notificationID) const;

 public slots:
  // Shows what is due and sets the timer for the next request.
  void rearm();

 signals:
  // The user tapped the notification shown for this request.
  void activated(const QString& requestID);
  // The server took the notification of this request.
  void shown(const QString& requestID, quint32 notificationID);

 private slots:
  void actionInvoked(quint32 notificationID, const QString& action);
  void notificationClosed(quint32 notificationID, quint32 reason);
  void prepareForSleep(bool sleeping);
  void timeDatePropertiesChanged(const QString& interfaceName, const QVariantMap& changed,
                                 const QStringList& invalidated);

 private:
  QDateTime now() const;
  void rearmOnOwnThread();
  void show(const ReminderRequest& request, bool escapeMarkup);
  // Asks the server whether it reads markup, then shows each request.
  void showWhenServerAnswers(std::vector<ReminderRequest> due);

  Buses buses_;
  Identity identity_;
  Now now_;
  mutable std::mutex mutex_;
  // Valid requests, their moments read anew each time in the zone of the
  // moment; guarded by mutex_.
  std::vector<ReminderRequest> plan_;
  struct Shown {
    std::string requestID;
    // The bus name of the server that showed it.
    QString server;
  };
  // Server identifier → what it shows, while shown (own thread only).
  std::map<quint32, Shown> shownRequests_;
  std::unique_ptr<BootClockTimer> timer_;
};

}  // namespace coffer
