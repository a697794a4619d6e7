/*
 * The constructor and three signals all lead to one judging step, which condenses request, lock
 * and store into a gate value and serves the request only when that value differs from the last.
 */
#include "app/shell/scan_request_server.h"

#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/shell/lock_gate.h"

namespace coffer {

ScanRequestServer::ScanRequestServer(ScanRequest& request, LockGate& gate, CofferStore& store,
                                     Navigator& navigator, QObject* parent)
    : QObject(parent), request_(request), gate_(gate), store_(store), navigator_(navigator) {
  connect(&request_, &ScanRequest::pendingChanged, this, &ScanRequestServer::judge);
  connect(&gate_, &LockGate::changed, this, &ScanRequestServer::judge);
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change == SessionChange::environment) judge();
  });
  judge();
}

void ScanRequestServer::judge() {
  const ScanGate now = ScanGate::of(request_, gate_.lock(), store_);
  if (last_ == now) return;
  // Kept before serving, so a signal raised while serving is compared with this gate.
  last_ = now;
  serveScanRequest(request_, now, [this] { navigator_.scanReceipt(store_); });
}

}  // namespace coffer
