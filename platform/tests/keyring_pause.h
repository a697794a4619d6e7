// A keyring that answers late: the private keyring's daemon held stopped, so
// every call to it waits for its answer as on a session whose keyring is
// slow to start or starved of time. Only for the private keyring of
// scripts/with-keyring, which serves one test process.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdlib>

namespace coffer::testing {

class KeyringPause {
 public:
  // Longer than D-Bus's own timeout for a call, 25 seconds.
  static constexpr std::chrono::seconds kPastTheBusTimeout{30};

  KeyringPause() {
    const char* daemon = std::getenv("COFFER_PRIVATE_KEYRING_DAEMON");
    if (daemon == nullptr || *daemon == '\0') return;
    const pid_t pid = static_cast<pid_t>(std::atol(daemon));
    if (pid > 0 && kill(pid, SIGSTOP) == 0) daemon_ = pid;
  }
  ~KeyringPause() { resume(); }
  KeyringPause(const KeyringPause&) = delete;
  KeyringPause& operator=(const KeyringPause&) = delete;

  bool holds() const noexcept { return daemon_ > 0; }
  // The daemon has been silent longer than the bus would wait by itself.
  bool pastTheBusTimeout() const {
    return std::chrono::steady_clock::now() - since_ >= kPastTheBusTimeout;
  }
  void resume() {
    if (daemon_ > 0) kill(daemon_, SIGCONT);
    daemon_ = -1;
  }

 private:
  pid_t daemon_ = -1;
  std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();
};

}  // namespace coffer::testing
