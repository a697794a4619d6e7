#include "db/tests/support/quick_ledgers.h"

#include "db/access/ledger_templates_internal.h"
#include "db/cipher/stretched_keys_internal.h"
#include "db/tests/support/cipher_test_support.h"

namespace coffer::testing {

void useQuickLedgers() {
  // Removed when the process ends; a forked child ends with _exit.
  static const TempFolder templates;
  detail::rememberStretchedKeys();
  detail::useLedgerTemplates(templates.path());
}

}  // namespace coffer::testing
