/*
 * Turns a raised flag into a single callback run: a gate snapshots the flag, lock and store, and
 * serving tests it before lowering the flag.
 */
#include "app/model/scan_request.h"

#include <QThread>

#include "app/model/coffer_store.h"
#include "services/settings/app_lock.h"

namespace coffer {

ScanRequest& ScanRequest::shared() {
  static ScanRequest request;
  return request;
}

ScanRequest::ScanRequest(QObject* parent) : QObject(parent) {}

void ScanRequest::setPending(bool pending) {
  Q_ASSERT(QThread::currentThread() == thread());
  if (pending == isPending_) return;
  isPending_ = pending;
  emit pendingChanged(isPending_);
}

ScanGate ScanGate::of(const ScanRequest& request, const AppLock& lock, const CofferStore& store) {
  return {.isPending = request.isPending(),
          .isLocked = !lock.isUnlocked(),
          .isReady = store.environment().has_value()};
}

bool serveScanRequest(ScanRequest& request, const ScanGate& gate,
                      const std::function<void()>& scanReceipt) {
  // Pending is read from the request, not the gate's snapshot, so a second call with the same gate
  // returns false.
  if (!gate.isReady || gate.isLocked || !request.isPending()) return false;
  // Lowered before the callback, so a nested call from it finds nothing to serve.
  request.setPending(false);
  if (scanReceipt) scanReceipt();
  return true;
}

}  // namespace coffer
