/*
 * Turns an incoming address with the program's scheme into a signal from one hub that is never
 * deleted.
 */
#include "app/model/bank_returns.h"

namespace coffer {

BankReturns& BankReturns::instance() {
  static BankReturns* hub = new BankReturns;
  return *hub;
}

bool BankReturns::deliver(const QUrl& address) {
  if (address.scheme().compare(QLatin1String(kScheme), Qt::CaseInsensitive) != 0) return false;
  emit returned(address);
  return true;
}

}  // namespace coffer
