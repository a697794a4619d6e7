// The app lock's round trip: the lock engages on a return after the timeout
// (every window's cover goes up), then one unlock runs through the gate's
// worker and its answer comes back on the user-interface thread (the covers
// go down). Once through PAM with a service that asks no password, once with
// an answer given at once: the gate's own cost.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/shell/lock_gate.h"
#include "bench/screen_bench_main.h"
#include "platform/tests/private_pam.h"
#include "platform/user_defaults.h"
#include "services/settings/app_lock.h"

namespace {

using namespace coffer;
using namespace std::chrono_literals;

// Succeeds at once: what is left is the gate's work.
class ImmediateAuthenticator final : public DeviceAuthenticator {
 public:
  bool canAuthenticate() override { return true; }
  Outcome authenticate(SecretBytes, const MessageSink&) override { return Outcome::succeeded; }
};

void BM_LockUnlockRoundTrip(benchmark::State& state) {
  QApplication& app = *qApp;
  const bool throughPam = state.range(0) != 0;
  const testing::PrivatePam pam;
  const auto settings = pam.folder() / "defaults.json";
  std::ofstream(settings) << R"({"lock.enabled":true,"lock.timeoutMinutes":5})";
  UserDefaults defaults(settings);
  BootDuration boot = 1000s;
  AppLock lock(defaults, [&boot] { return boot; });
  std::shared_ptr<DeviceAuthenticator> authenticator;
  if (throughPam) {
    authenticator = std::make_shared<PamAuthenticator>("permit", pam.folder());
  } else {
    authenticator = std::make_shared<ImmediateAuthenticator>();
  }
  LockGate gate(lock, authenticator);
  std::vector<std::unique_ptr<QWidget>> windows;
  for (int i = 0; i < 3; ++i) {
    auto window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    for (int field = 0; field < 20; ++field) layout->addWidget(new QLineEdit);
    window->resize(1240, 820);
    window->show();
    windows.push_back(std::move(window));
  }
  gate.attach(app);
  QApplication::processEvents();

  for (auto _ : state) {
    lock.moveToBackground();
    boot += 301s;
    lock.returnToForeground();
    QFuture<void> unlocked = gate.unlock(SecretBytes{});
    while (!unlocked.isFinished()) QApplication::processEvents(QEventLoop::AllEvents, 1);
    QApplication::processEvents();
    if (!lock.isUnlocked()) state.SkipWithError("the lock did not open");
  }
}
BENCHMARK(BM_LockUnlockRoundTrip)
    ->ArgName("pam")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
