// The main window's side of the scan request from outside the program: it
// watches the request, the app lock and the app model, and opens the
// receipt intake through the window's navigator once a request is pending,
// a space is open and the lock is unlocked. It judges again whenever one of
// the three changes (the gate is its key), so a request made while the
// program is locked or loading is served as soon as it can be, and several
// requests before then open one intake.
#pragma once

#include <QObject>
#include <QPointer>
#include <optional>

#include "app/model/scan_request.h"

namespace coffer {

class CofferStore;
class LockGate;
class Navigator;

class ScanRequestServer : public QObject {
  Q_OBJECT

 public:
  // All four outlive the server; a request already pending is served at
  // once when the window can.
  ScanRequestServer(ScanRequest& request, LockGate& gate, CofferStore& store, Navigator& navigator,
                    QObject* parent = nullptr);

  // The gate judged last.
  const std::optional<ScanGate>& lastGate() const noexcept { return last_; }

 private:
  void judge();

  ScanRequest& request_;
  LockGate& gate_;
  CofferStore& store_;
  Navigator& navigator_;
  std::optional<ScanGate> last_;
};

}  // namespace coffer
