/*
 * Runs a first instance that owns a D-Bus name in this process and plays later starts and foreign
 * callers against it, over a second connection or as a real child process. What arrives shows up
 * in three places: the scan request's pending flag, the activation signal recorded by the spy, and
 * the addresses BankReturns passes on. The instance answers from this thread's event loop, so
 * callers are awaited by spinning, not by blocking.
 */
#include "app/shell/application_instance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QProcess>
#include <QSignalSpy>
#include <QThreadPool>
#include <QWidget>
#include <memory>

#include "app/model/bank_returns.h"
#include "app/model/scan_request.h"
#include "app/support/thread_handoff.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/store_fixture.h"
#include "platform/tests/private_keyring.h"

namespace coffer {
namespace application_instance_test {
namespace {

using testing::LogRecorder;
using testing::spinUntil;

// A name of this test process's own, so test processes run side by side.
ApplicationInstance::Address testAddress() {
  // The counter gives every call its own service name, ending in n1, n2 and so on, so a second
  // address within one test has no owner until something claims it.
  static int made = 0;
  return {QStringLiteral("com.mireval.coffer.test.instance.p%1.n%2")
              .arg(QCoreApplication::applicationPid())
              .arg(++made),
          QStringLiteral("/com/mireval/coffer/test/Instance")};
}

QVariantMap withToken(const QString& token) {
  return {{QLatin1String(LaunchRequest::kActivationTokenKey), token}};
}

// Two connections to the private session bus: the first instance's and
// the one a later start or a foreign caller talks through.
class ApplicationInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::privateKeyringRunning());
    // Each named connection has its own identity on the bus, so the second can compete for the
    // first's service name and call it as another process would.
    first = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("first"));
    second = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second"));
    ASSERT_TRUE(first.isConnected());
    ASSERT_TRUE(second.isConnected());
  }
  void TearDown() override {
    // The instance was built on the first connection, so it goes before that connection is closed.
    running.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("first"));
    QDBusConnection::disconnectFromBus(QStringLiteral("second"));
  }

  ApplicationInstance& startFirst(ApplicationInstance::Address at) {
    running = std::make_unique<ApplicationInstance>(request, first, at);
    // Listening starts before the claim, because calls can arrive as soon as the name is owned.
    spy = std::make_unique<QSignalSpy>(running.get(), &ApplicationInstance::activationRequested);
    EXPECT_EQ(running->claim(), ApplicationInstance::Claim::owned);
    return *running;
  }
  // Forwards from another thread, as a second process would, while this
  // thread answers.
  bool forwardFromSecond(const ApplicationInstance::Address& at, const LaunchRequest& launch) {
    // The address and launch request are copied into the task, and the result is read after the
    // wait, since calling result() first would block the thread that has to answer.
    QFuture<bool> answered = onPool(*QThreadPool::globalInstance(), [this, at, launch] {
      return ApplicationInstance::forward(second, at, launch);
    });
    EXPECT_TRUE(spinUntil([&] { return answered.isFinished(); }));
    return answered.result();
  }
  // A call of the interface through the second connection, answered here.
  QDBusMessage callFromSecond(const ApplicationInstance::Address& at, const QString& method,
                              const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        at.service, at.path, QLatin1String(ApplicationInstance::kInterface), method);
    call.setArguments(arguments);
    // A blocking call here would wait on a reply that this same thread has to produce.
    QDBusPendingCall pending = second.asyncCall(call);
    EXPECT_TRUE(spinUntil([&] { return pending.isFinished(); }));
    return pending.reply();
  }

  ScanRequest request;
  // QDBusConnection has no default constructor, so both members start as placeholders that SetUp
  // replaces.
  QDBusConnection first{QString()};
  QDBusConnection second{QString()};
  std::unique_ptr<ApplicationInstance> running;
  std::unique_ptr<QSignalSpy> spy;
};

TEST_F(ApplicationInstanceTest, ALaterStartHandsItsScanToTheFirstInstanceWithItsToken) {
  const auto at = testAddress();
  startFirst(at);
  ApplicationInstance later(request, second, at);
  EXPECT_EQ(later.claim(), ApplicationInstance::Claim::taken);

  EXPECT_TRUE(forwardFromSecond(at, {.scanReceipt = true, .platformData = withToken("tok-1")}));
  EXPECT_TRUE(request.isPending());
  ASSERT_EQ(spy->count(), 1);
  // The signal carries the activation token first and the startup ID second; no ID was sent, so
  // the second is empty.
  EXPECT_EQ((*spy)[0][0].toString(), QStringLiteral("tok-1"));
  EXPECT_EQ((*spy)[0][1].toString(), QString());

  // A plain start only brings the window to the front.
  request.setPending(false);
  EXPECT_TRUE(forwardFromSecond(at, {}));
  EXPECT_FALSE(request.isPending());
  EXPECT_EQ(spy->count(), 2);
}

TEST_F(ApplicationInstanceTest, TheNameIsFreeAgainWhenTheFirstInstanceEnds) {
  const auto at = testAddress();
  startFirst(at);
  running.reset();
  ApplicationInstance next(request, second, at);
  EXPECT_EQ(next.claim(), ApplicationInstance::Claim::owned);
  LogRecorder log;
  // This is a fresh address that nobody has claimed, so the bus itself answers ServiceUnknown, and
  // forward turns that into false and one log line.
  EXPECT_FALSE(forwardFromSecond(testAddress(), {}));
  EXPECT_EQ(log.messages("shell"),
            std::vector<std::string>{"running instance did not answer: "
                                     "org.freedesktop.DBus.Error.ServiceUnknown"});
}

TEST_F(ApplicationInstanceTest, OnlyTheProgramsOwnActionIsTakenAndBadTokensAreDropped) {
  const auto at = testAddress();
  startFirst(at);
  LogRecorder log;
  const QVariant noParameter = QVariant::fromValue(QVariantList());
  const QVariant noData = QVariant::fromValue(QVariantMap());

  callFromSecond(at, QStringLiteral("ActivateAction"),
                 {QStringLiteral("quit"), noParameter, noData});
  callFromSecond(at, QStringLiteral("ActivateAction"),
                 {QStringLiteral("scan-receipt"),
                  QVariant::fromValue(QVariantList{QVariant(QStringLiteral("x"))}), noData});
  EXPECT_FALSE(request.isPending());
  EXPECT_EQ(spy->count(), 0);

  // One value has the wrong type and the other holds a line break; each is dropped with its own
  // log line, while the scan still goes ahead and the signal carries two empty strings.
  const QVariantMap badToken{
      {QLatin1String(LaunchRequest::kActivationTokenKey), QVariant(42)},
      {QLatin1String(LaunchRequest::kStartupIDKey), QVariant(QStringLiteral("id\nwith a break"))}};
  const QDBusMessage reply =
      callFromSecond(at, QStringLiteral("ActivateAction"),
                     {QStringLiteral("scan-receipt"), noParameter, QVariant::fromValue(badToken)});
  EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
  EXPECT_TRUE(request.isPending());
  ASSERT_EQ(spy->count(), 1);
  EXPECT_EQ((*spy)[0][0].toString(), QString());
  EXPECT_EQ((*spy)[0][1].toString(), QString());

  // The file is ignored but the call still asks for activation, so its token arrives with the
  // second signal.
  callFromSecond(
      at, QStringLiteral("Open"),
      {QStringList{QStringLiteral("file:///tmp/x.pdf")}, QVariant::fromValue(withToken("tok-2"))});
  ASSERT_EQ(spy->count(), 2);
  EXPECT_EQ((*spy)[1][0].toString(), QStringLiteral("tok-2"));

  EXPECT_EQ(log.messages("shell"),
            (std::vector<std::string>{
                "unknown application action ignored", "application action with a parameter ignored",
                "activation token dropped", "activation token dropped", "files to open ignored"}));
  for (const auto& line : log.lines("shell")) EXPECT_EQ(line.level, SystemLog::Level::debug);
}

TEST_F(ApplicationInstanceTest, OnlyABanksTallyfernAnswerIsPassedOnFromTheAddressesToOpen) {
  const ApplicationInstance::Address at = testAddress();
  startFirst(at);
  std::vector<QUrl> answers;
  // Using the instance as context ends the connection when TearDown destroys it, so the shared
  // BankReturns does not keep a lambda that refers to this test's local vector.
  QObject::connect(&BankReturns::instance(), &BankReturns::returned, running.get(),
                   [&answers](const QUrl& answer) { answers.push_back(answer); });
  callFromSecond(at, QStringLiteral("Open"),
                 {QStringList{QStringLiteral("file:///tmp/x.pdf"),
                              QStringLiteral("tallyfern://bank?state=app.1&code=C")},
                  QVariant::fromValue(QVariantMap())});
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers.front().query(), QStringLiteral("state=app.1&code=C"));
  // The prefix matches a bank answer, but at 22 + 5000 = 5022 characters the address is too long
  // to be passed on, so the count stays at 1.
  const QString flood = QStringLiteral("tallyfern://bank?code=") + QString(5000, QLatin1Char('x'));
  callFromSecond(at, QStringLiteral("Open"),
                 {QStringList{flood}, QVariant::fromValue(QVariantMap())});
  EXPECT_EQ(answers.size(), 1u);
  // A second start with the answer on its command line hands it over.
  LaunchRequest launch;
  launch.bankAnswer = QStringLiteral("tallyfern://bank?state=app.2&code=D");
  EXPECT_TRUE(forwardFromSecond(at, launch));
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers.back().query(), QStringLiteral("state=app.2&code=D"));
}

TEST_F(ApplicationInstanceTest, TheFirstStartsOwnScanRaisesTheFlag) {
  ApplicationInstance& instance = startFirst(testAddress());
  instance.take({});
  EXPECT_FALSE(request.isPending());
  instance.take({.scanReceipt = true});
  EXPECT_TRUE(request.isPending());
}

TEST_F(ApplicationInstanceTest, TheProgramStartedAgainForwardsToTheRunningInstance) {
  // The program's own name on the private bus of this test run.
  running = std::make_unique<ApplicationInstance>(request, first);
  spy = std::make_unique<QSignalSpy>(running.get(), &ApplicationInstance::activationRequested);
  // The program's own name is shared by every process on this bus, unlike the ones from
  // testAddress, so a concurrent run may already own it.
  if (running->claim() != ApplicationInstance::Claim::owned) {
    GTEST_SKIP() << "another process holds the program's name on this bus";
  }
  auto start = [](const QStringList& arguments) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("tok-program"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(COFFER_TALLYFERN), arguments);
    // start() moves the state to Starting before it returns, so the wait cannot end early, and
    // spinning lets this process answer the child's call meanwhile.
    EXPECT_TRUE(spinUntil([&] { return program.state() == QProcess::NotRunning; }));
    return std::pair(program.exitCode(), program.readAllStandardOutput());
  };

  // Forwarded, it never became an instance of its own (which says so).
  EXPECT_EQ(start({QStringLiteral("--scan-receipt")}), std::pair(0, QByteArray()));
  EXPECT_TRUE(request.isPending());
  ASSERT_EQ(spy->count(), 1);
  EXPECT_EQ((*spy)[0][0].toString(), QStringLiteral("tok-program"));

  request.setPending(false);
  EXPECT_EQ(start({}), std::pair(0, QByteArray()));
  EXPECT_FALSE(request.isPending());
  EXPECT_EQ(spy->count(), 2);

  // An unknown option ends the program with exit code 2 and nothing is forwarded, so the signal
  // count stays at 2.
  EXPECT_EQ(start({QStringLiteral("--no-such-option")}).first, 2);
  EXPECT_EQ(spy->count(), 2);
}

TEST(BringToFrontTest, AMinimisedOrHiddenWindowComesBackShown) {
  QWidget window;
  window.showMinimized();
  bringToFront(window, QStringLiteral("tok"));
  // Qt counts a minimised window as visible too, so the isMinimized check is the one that proves
  // it was restored.
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.isMinimized());
}

}  // namespace
}  // namespace application_instance_test
}  // namespace coffer
