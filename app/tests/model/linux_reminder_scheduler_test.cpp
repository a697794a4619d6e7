/*
 * Drives LinuxReminderScheduler against a fake notification server over the real session bus, from
 * the plan handed in to the notification shown and the tap reported back. The fixture owns the
 * notification, login and time zone names on one separate connection and gives the scheduler the
 * session bus as its system bus, so a test can send those services' signals itself. Time moves by
 * an offset added to the real clock; after a change, a new plan, a call to rearm or a bus signal
 * makes the scheduler look again. The fake numbers its notifications from 101, which the tap tests
 * rely on.
 */
#include "app/model/linux_reminder_scheduler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent/QtConcurrent>
#include <atomic>
#include <string>
#include <vector>

#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"

namespace coffer {
namespace linux_reminder_scheduler_test {
namespace {

using testing::LogRecorder;

// A notification server on a connection of its own, recording what it is
// asked to show.
class FakeNotificationServer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  // The arguments of one Notify call, less the number of a notification to replace and the icon,
  // which are dropped.
  struct Shown {
    QString application, summary, body;
    QStringList actions;
    QVariantMap hints;
    qint32 timeout = 0;
  };
  std::vector<Shown> shown;
  QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};

 public slots:
  // Qt picks the slot by its argument types, which here give the signature susssasa{sv}i of the
  // notification protocol. Changing one, say qint32 to qint64, would keep the scheduler's calls
  // from reaching it.
  quint32 Notify(const QString& application, quint32, const QString&, const QString& summary,
                 const QString& body, const QStringList& actions, const QVariantMap& hints,
                 qint32 timeout) {
    shown.push_back({application, summary, body, actions, hints, timeout});
    // The size is read after the push, so the first notification gets 101 and the second 102.
    return static_cast<quint32>(100 + shown.size());
  }
  QStringList GetCapabilities() { return capabilities; }
  // Answers without emitting NotificationClosed; a test that needs the closing emits it itself.
  void CloseNotification(quint32) {}

 signals:
  void ActionInvoked(quint32 id, const QString& action);
  void NotificationClosed(quint32 id, quint32 reason);
};

// Gives each role a name of its own per process: role login1 in process 4242 ends in login1.p4242.
QString reminderTestName(const char* role) {
  return QStringLiteral("com.mireval.coffer.test.%1.p%2")
      .arg(QLatin1String(role))
      .arg(QCoreApplication::applicationPid());
}

// The server's own bus connection, its names and the scheduler over them,
// with a wall clock the test moves.
class ReminderSchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip or a failed ASSERT in SetUp keeps the test body from running, but TearDown still runs
    // and must cope with a scheduler that was never made.
    if (!QDBusConnection::sessionBus().isConnected())
      GTEST_SKIP() << "no session bus (run through scripts/with-keyring)";
    ASSERT_TRUE(server.isConnected());
    ASSERT_TRUE(server.registerService(notifications));
    ASSERT_TRUE(server.registerService(login));
    ASSERT_TRUE(server.registerService(timeDate));
    ASSERT_TRUE(
        server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    LinuxReminderScheduler::Buses buses;
    buses.notifications = notifications;
    // An ordinary process may not own the login and time zone names on the real system bus, so the
    // session bus takes its place.
    buses.system = QDBusConnection::sessionBus();
    buses.login = login;
    buses.timeDate = timeDate;
    // The clock is read only when the scheduler asks for it, so a change of `offset` tells the
    // scheduler nothing by itself.
    scheduler = std::make_unique<LinuxReminderScheduler>(
        buses, LinuxReminderScheduler::Identity{},
        [this] { return QDateTime::currentDateTime().addMSecs(offset.load()); });
    shownSpy = std::make_unique<QSignalSpy>(scheduler.get(), &LinuxReminderScheduler::shown);
  }
  void TearDown() override {
    // The scheduler goes first, so it does not live to see its names lose their owner.
    scheduler.reset();
    server.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    for (const QString& name : {notifications, login, timeDate}) server.unregisterService(name);
    QDBusConnection::disconnectFromBus(QStringLiteral("reminder-test-server"));
  }

  // A request at the start of a minute some minutes ahead of the real clock.
  ReminderRequest requestIn(int minutes, std::string id) {
    const QDateTime at = QDateTime::currentDateTime().addSecs(60 * minutes);
    // Dropping the seconds brings the moment up to a minute closer: three minutes from 10:00:40
    // gives 10:03:00, which is 2 minutes 20 seconds ahead.
    const QDateTime minute(at.date(), QTime(at.time().hour(), at.time().minute()));
    // Kept for setClockBefore, and written before the identifier is moved away below. A second
    // request with the same identifier overwrites the first one's moment.
    moments[id] = minute;
    return {
        std::move(id),        "Rent is due",
        "Rent & <b>flat</b>", {minute.date().year(), minute.date().month(), minute.date().day()},
        minute.time().hour(), minute.time().minute()};
  }
  // Sets the test's clock this long before the request's moment.
  void setClockBefore(const std::string& id, std::int64_t milliseconds) {
    // With the moment 170,000 ms away and 200 asked for, the offset becomes 169,800 and 200 ms of
    // real time remain. A negative argument puts the clock past the moment. An identifier that
    // requestIn has not seen makes `at` throw.
    offset = QDateTime::currentDateTime().msecsTo(moments.at(id)) - milliseconds;
  }
  // `count` is the total since SetUp, not since the last call. Running out of time fails the test
  // without ending it, so callers check the size of `fake.shown` before they read from it.
  void waitUntilShown(std::size_t count) {
    // The scheduler hears the server's answer after the server saw the call.
    EXPECT_TRUE(
        testing::spinUntil([&] { return static_cast<std::size_t>(shownSpy->count()) >= count; }));
  }
  // Runs the scheduler's events once everything `from` sent before has
  // reached this process: the bus answers a ping only after delivering what
  // came before it from the same sender.
  static void deliveredFrom(QDBusConnection& from) {
    QDBusMessage ping = QDBusMessage::createMethodCall(
        QDBusConnection::sessionBus().baseService(), QStringLiteral("/"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    EXPECT_EQ(from.call(ping).type(), QDBusMessage::ReplyMessage);
    // Signals that have arrived may still be queued for this thread. Running them here lets a
    // spy's count of zero mean refused rather than not yet handled.
    QCoreApplication::processEvents();
  }

  // A connection of its own gives the server a unique name on the bus different from the
  // scheduler's, as two programs would have.
  QDBusConnection server =
      QDBusConnection::connectToBus(QDBusConnection::SessionBus, "reminder-test-server");
  const QString notifications = reminderTestName("Notifications");
  const QString login = reminderTestName("login1");
  const QString timeDate = reminderTestName("timedate1");
  FakeNotificationServer fake;
  // Milliseconds added to the real time. Atomic, so the clock may be read from another thread,
  // such as the worker that hands over a plan in the last test.
  std::atomic<qint64> offset{0};
  std::map<std::string, QDateTime> moments;
  std::unique_ptr<LinuxReminderScheduler> scheduler;
  std::unique_ptr<QSignalSpy> shownSpy;
};

TEST_F(ReminderSchedulerTest, AuthorisedWhileAServerOwnsTheName) {
  EXPECT_TRUE(scheduler->isAuthorized());
  EXPECT_TRUE(scheduler->requestAuthorization());
  LinuxReminderScheduler::Buses nobody;
  // Nobody registers this role, so the scheduler finds no owner for the name, and asking for
  // authorisation cannot change that.
  nobody.notifications = reminderTestName("NoServer");
  nobody.system = QDBusConnection::sessionBus();
  LinuxReminderScheduler without(nobody);
  EXPECT_FALSE(without.isAuthorized());
  EXPECT_FALSE(without.requestAuthorization());
}

TEST_F(ReminderSchedulerTest, APlanReplacesTheWholePlanAndRefusesWhatCannotBeScheduled) {
  LogRecorder log;
  ReminderRequest later = requestIn(30, "later");
  ReminderRequest sooner = requestIn(10, "sooner");
  ReminderRequest past = requestIn(-10, "past");
  std::vector<ReminderRequest> plan = {requestIn(20, "old")};
  scheduler->replacePending(plan);
  ASSERT_EQ(scheduler->pendingIDs(), std::vector<std::string>{"old"});

  std::vector<ReminderRequest> next = {later, sooner, past};
  // Each pair breaks one bound and leaves the other half valid. The four share one identifier, yet
  // each is expected to be refused and logged separately.
  for (auto broken : {std::pair{25, 0}, {-1, 0}, {9, 60}, {9, -1}}) {
    ReminderRequest bad = requestIn(40, "bad");
    bad.hour = broken.first;
    bad.minute = broken.second;
    next.push_back(bad);
  }
  ReminderRequest badDay = requestIn(40, "bad day");
  badDay.fireDate = {2027, 2, 29};
  next.push_back(badDay);
  ReminderRequest empty = requestIn(50, "sooner");  // same identifier: replaces
  // An empty body is no reason to refuse: a refusal would add a sixth message to the log.
  empty.body.clear();
  next.push_back(empty);
  scheduler->replacePending(next);

  EXPECT_EQ(scheduler->pendingIDs(), (std::vector<std::string>{"later", "sooner"}));
  // Five refusals are the four impossible times and 29 February 2027, a day that year does not
  // have. The request ten minutes in the past is left out as well, but without a message.
  EXPECT_EQ(log.messages("reminders"),
            std::vector<std::string>(5, "could not schedule: invalid request"));

  scheduler->replacePending({});
  EXPECT_TRUE(scheduler->pendingIDs().empty());
  scheduler->replacePending({later});
  scheduler->removeAll();
  EXPECT_TRUE(scheduler->pendingIDs().empty());
  // Runs what is already queued before the list is read, so a notification on its way has a chance
  // to turn up.
  QCoreApplication::processEvents();
  EXPECT_TRUE(fake.shown.empty());
}

TEST_F(ReminderSchedulerTest, ShowsARequestWhenItsTimeComesAndReportsItsTap) {
  // The identifier contains bars and must come back from the tap unchanged.
  const ReminderRequest rent = requestIn(3, "2026-03-15|2026-03-16|false");
  scheduler->replacePending({rent, requestIn(5, "after")});
  setClockBefore(rent.id, 200);
  // Makes the scheduler measure its wait from the moved clock: `rent` is now 200 ms away, while
  // `after` is still two minutes later and stays pending.
  scheduler->rearm();
  waitUntilShown(1);

  ASSERT_EQ(fake.shown.size(), 1u);
  const auto& shown = fake.shown.front();
  EXPECT_EQ(shown.application, QStringLiteral("Tallyfern"));
  EXPECT_EQ(shown.summary, QStringLiteral("Rent is due"));
  // This server does not read markup: the body goes as it is.
  EXPECT_EQ(shown.body, QStringLiteral("Rent & <b>flat</b>"));
  // The protocol lists actions as key and label in turn: `default` is the key that ActionInvoked
  // brings back, `Open` is the text.
  EXPECT_EQ(shown.actions, (QStringList{QStringLiteral("default"), QStringLiteral("Open")}));
  EXPECT_EQ(shown.hints.value(QStringLiteral("suppress-sound")), QVariant(true));
  EXPECT_EQ(shown.hints.value(QStringLiteral("desktop-entry")),
            QVariant(QStringLiteral("tallyfern")));
  // By the protocol, -1 leaves it to the server how long the notification stays.
  EXPECT_EQ(shown.timeout, -1);
  EXPECT_EQ(scheduler->pendingIDs(), std::vector<std::string>{"after"});
  EXPECT_EQ(scheduler->requestOf(101), rent.id);

  QSignalSpy taps(scheduler.get(), &LinuxReminderScheduler::activated);
  // The first signal has an unknown action, the second a number never issued. Signals from one
  // sender arrive in order, so once the third is heard the other two have been handled, and a
  // count of one shows that they were ignored.
  emit fake.ActionInvoked(101, QStringLiteral("other"));
  emit fake.ActionInvoked(999, QStringLiteral("default"));
  emit fake.ActionInvoked(101, QStringLiteral("default"));
  ASSERT_TRUE(taps.wait(testing::kPatienceMilliseconds));
  ASSERT_EQ(taps.count(), 1);
  EXPECT_EQ(taps.front().front().toString(), QString::fromStdString(rent.id));

  // Closing ends the tie between the number and its request. The signal crosses the bus, so the
  // result is awaited.
  emit fake.NotificationClosed(101, 2);
  EXPECT_TRUE(testing::spinUntil([&] { return !scheduler->requestOf(101); }));
}

// Only the server that showed a notification may report its tap: another
// peer on the bus naming the notification server's path and interface, or a
// new server under the name, is not heard.
TEST_F(ReminderSchedulerTest, ATapIsTakenOnlyFromTheServerThatShowedTheNotification) {
  const ReminderRequest rent = requestIn(3, "weekly-2026-03-16");
  scheduler->replacePending({rent});
  setClockBefore(rent.id, 150);
  scheduler->rearm();
  waitUntilShown(1);
  ASSERT_EQ(scheduler->requestOf(101), rent.id);

  QSignalSpy taps(scheduler.get(), &LinuxReminderScheduler::activated);
  QDBusConnection other =
      QDBusConnection::connectToBus(QDBusConnection::SessionBus, "reminder-test-other");
  ASSERT_TRUE(other.isConnected());
  // The unique name of the connection the scheduler listens on. The bus delivers a signal
  // addressed to it even where no subscription matches, so the scheduler has to check the sender
  // itself.
  const QString scheduler_ = QDBusConnection::sessionBus().baseService();
  // An empty `to` makes a broadcast, otherwise a signal for that one peer. Path, interface and
  // action are those of a real tap, which leaves the sender and the number as the only grounds for
  // refusal.
  const auto invoked = [](quint32 id, const QString& to) {
    QDBusMessage signal =
        to.isEmpty()
            ? QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                         QStringLiteral("org.freedesktop.Notifications"),
                                         QStringLiteral("ActionInvoked"))
            : QDBusMessage::createTargetedSignal(
                  to, QStringLiteral("/org/freedesktop/Notifications"),
                  QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
    signal << id << QStringLiteral("default");
    return signal;
  };
  // Another peer: broadcast and sent to the scheduler, for the issued
  // identifier and a foreign one.
  for (const quint32 id : {101u, 555u}) {
    ASSERT_TRUE(other.send(invoked(id, {})));
    ASSERT_TRUE(other.send(invoked(id, scheduler_)));
  }
  // The server itself, sent to the scheduler, for a foreign identifier.
  ASSERT_TRUE(server.send(invoked(555, scheduler_)));
  // The bus keeps order only among messages of one sender, so each connection needs its own ping
  // before the count is read.
  deliveredFrom(other);
  deliveredFrom(server);
  EXPECT_EQ(taps.count(), 0);

  // Another server takes the name: the identifier the first one issued is
  // not its own.
  ASSERT_TRUE(server.unregisterService(notifications));
  // Works only after the server has let the name go; while it is owned, registerService returns
  // false.
  ASSERT_TRUE(other.registerService(notifications));
  ASSERT_TRUE(other.send(invoked(101, scheduler_)));
  ASSERT_TRUE(other.send(invoked(101, {})));
  deliveredFrom(other);
  EXPECT_EQ(taps.count(), 0);
  other.unregisterService(notifications);
  // The name has now changed hands twice, and the scheduler must still know 101 as issued by this
  // connection for the tap below to count.
  ASSERT_TRUE(server.registerService(notifications));

  // The server that showed it is heard.
  emit fake.ActionInvoked(101, QStringLiteral("default"));
  ASSERT_TRUE(taps.wait(testing::kPatienceMilliseconds));
  EXPECT_EQ(taps.front().front().toString(), QString::fromStdString(rent.id));
  QDBusConnection::disconnectFromBus(QStringLiteral("reminder-test-other"));
}

TEST_F(ReminderSchedulerTest, ABodyForAServerThatReadsMarkupIsEscaped) {
  // Added before the request falls due, since the fake answers with the list as it stands when
  // asked.
  fake.capabilities.append(QStringLiteral("body-markup"));
  const ReminderRequest rent = requestIn(3, "rent");
  scheduler->replacePending({rent});
  setClockBefore(rent.id, 100);
  scheduler->rearm();
  waitUntilShown(1);
  ASSERT_EQ(fake.shown.size(), 1u);
  // The ampersand has to be escaped first or in the same pass: done after the brackets, it would
  // turn &lt; into &amp;lt;.
  EXPECT_EQ(fake.shown.front().body, QStringLiteral("Rent &amp; &lt;b&gt;flat&lt;/b&gt;"));
}

TEST_F(ReminderSchedulerTest, AResumeOrANewTimeZoneShowsWhatCameDueMeanwhile) {
  struct Case {
    const char* name;
    QDBusMessage signal;
  };
  QDBusMessage resumed = QDBusMessage::createSignal(
      QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
      QStringLiteral("PrepareForSleep"));
  // The login service sends true before going to sleep and false after waking, so false is the
  // resume.
  resumed << false;
  QDBusMessage zone = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/timedate1"),
                                                 QStringLiteral("org.freedesktop.DBus.Properties"),
                                                 QStringLiteral("PropertiesChanged"));
  // PropertiesChanged carries the interface, the new values, and the names of properties changed
  // without a value, here none.
  zone << QStringLiteral("org.freedesktop.timedate1")
       << QVariantMap{{QStringLiteral("Timezone"), QStringLiteral("Atlantic/Canary")}}
       << QStringList{};
  // Runs on over both cases, because neither the fake's list nor the spy is cleared between them.
  std::size_t expected = 0;
  for (const Case& c : {Case{"resume", resumed}, Case{"time zone", zone}}) {
    SCOPED_TRACE(c.name);
    // The first case leaves the clock more than ten minutes ahead. Without this, the second
    // request, at most ten minutes ahead in real time, would be past before it was planned.
    offset = 0;
    const ReminderRequest due = requestIn(10, c.name);
    scheduler->replacePending({due});
    // The computer slept past the moment (the wall clock jumped); the timer
    // still waits for the rest of its quarter of an hour.
    setClockBefore(due.id, -60'000);
    // There is no call to rearm here, so the jump must go unnoticed and the signal sent next is
    // what brings the notification.
    QCoreApplication::processEvents();
    EXPECT_EQ(fake.shown.size(), expected);
    ASSERT_TRUE(server.send(c.signal));
    waitUntilShown(++expected);
    EXPECT_EQ(fake.shown.size(), expected);
    EXPECT_TRUE(scheduler->pendingIDs().empty());
  }
}

TEST_F(ReminderSchedulerTest, APlanMayComeFromAnotherThread) {
  const ReminderRequest rent = requestIn(3, "rent");
  setClockBefore(rent.id, 150);
  // This thread blocks until the plan is handed over, so replacePending must not wait for this
  // thread's event loop. No rearm follows either: the plan alone has to set the timer for the
  // moment 150 ms away.
  QtConcurrent::run([&] { scheduler->replacePending({rent}); }).waitForFinished();
  waitUntilShown(1);
  ASSERT_EQ(fake.shown.size(), 1u);
  EXPECT_EQ(fake.shown.front().summary, QStringLiteral("Rent is due"));
}

}  // namespace
}  // namespace linux_reminder_scheduler_test
}  // namespace coffer

#include "linux_reminder_scheduler_test.moc"
