// Tells the session when the first load has waited a while for the keyring:
// while it watches, it looks at the secret store's oldest waiting call a few
// times a second and sets the session's isWaitingForKeyring once that call
// has waited kShownAfter; stopping clears the flag.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

namespace coffer {

class SecretStore;
class SessionArea;

class KeyringWait final : public QObject {
 public:
  static constexpr std::chrono::milliseconds kShownAfter{1500};

  explicit KeyringWait(SessionArea& area, QObject* parent = nullptr);

  // Watches `secrets`, which outlives the watch or its stop().
  void watch(const SecretStore& secrets);
  void stop();

 private:
  void look();

  SessionArea& area_;
  const SecretStore* secrets_ = nullptr;
  QTimer timer_;
};

}  // namespace coffer
