// A receipt intake asked for from outside the program (the desktop's "Scan
// receipt" action): one flag for the whole process, raised by the
// application's bus interface and lowered by the main window at the moment
// it opens the intake. A request made while the ledger is loading or the
// app is locked waits in the flag; several requests before the window
// serves them open one intake.
#pragma once

#include <QObject>
#include <functional>

namespace coffer {

class AppLock;
class CofferStore;

class ScanRequest : public QObject {
  Q_OBJECT

 public:
  // The one instance, made on first use; read and written on the
  // user-interface thread only.
  static ScanRequest& shared();

  // For tests and for each window's own checks; the program uses shared().
  explicit ScanRequest(QObject* parent = nullptr);

  bool isPending() const noexcept { return isPending_; }
  // An equal value is stored without a notification.
  void setPending(bool pending);

 signals:
  void pendingChanged(bool isPending);

 private:
  bool isPending_ = false;
};

// The "Scan receipt" request from outside the program (the desktop file's
// action, handed on by the running instance): it reads nothing, it only
// asks for the intake.
struct ScanReceiptIntent {
  static constexpr const char* kTitle = "Scan receipt";
  static void perform(ScanRequest& request) { request.setPending(true); }
};

// The key of the window's scan task: it runs again whenever one of the
// three changes.
struct ScanGate {
  bool isPending = false;
  // The app lock is in any state but unlocked.
  bool isLocked = true;
  // A space is open.
  bool isReady = false;

  static ScanGate of(const ScanRequest& request, const AppLock& lock, const CofferStore& store);
  friend bool operator==(const ScanGate&, const ScanGate&) = default;
};

// The window's serving rule, run with the current gate: when a space is
// open, the lock is unlocked and a request is pending, lowers the flag and
// then asks for the intake (`scanReceipt`, the navigator's request).
// Whether it did.
bool serveScanRequest(ScanRequest& request, const ScanGate& gate,
                      const std::function<void()>& scanReceipt);

}  // namespace coffer
