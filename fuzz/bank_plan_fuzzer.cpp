// A page of bank transactions, damaged any way, turned into an import plan:
// every transaction is counted exactly once (pending, already in, candidate
// or failure), lines keep the bank's order, candidates carry the account's
// currency, a selection that is the opposite of the duplicate flag, and
// texts of at most 200 characters, and every reference belongs to a
// candidate. The same bytes read as an internet date-time never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_set>

#include "core/support/unicode_text.h"
#include "fuzz/fuzz_check.h"
#include "services/banks/bank_import.h"
#include "services/banks/bank_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace coffer;
  using coffer::fuzzing::check;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  (void)readInternetDateTime(body);

  BankAPI::TransactionPage page;
  try {
    page = BankAPI::TransactionPage::fromBody(body);
  } catch (const DecodingError&) {
    return 0;
  }
  if (!page.transactions) return 0;
  const auto& list = *page.transactions;
  const CurrencyCode eur = CurrencyCode::eur();
  const Uuid account = Uuid::random();
  const std::vector<ImportFingerprint> ledger = {{{2024, 5, 6}, Money(-100, eur)}};
  const BankImport::KnownReferences known = {{"OLD", {{{2024, 5, 7}, Money(200, eur)}}}};
  const BankPlan plan = BankImport::plan(list, account, eur, known, ledger);

  const auto& candidates = plan.plan.candidates;
  const auto& failures = plan.plan.failures;
  check(plan.pending >= 0 && plan.alreadyIn >= 0);
  check(static_cast<std::size_t>(plan.pending + plan.alreadyIn) + candidates.size() +
            failures.size() ==
        list.size());
  std::int64_t last = 0;
  std::unordered_set<Uuid> ids;
  for (const ImportCandidate& c : candidates) {
    check(c.line > last && c.line <= static_cast<std::int64_t>(list.size()));
    last = c.line;
    check(c.accountID == account && c.amount.currency == eur);
    check(c.isSelected == !c.isDuplicate);
    check(!c.payee || (!c.payee->empty() && text::characterCount(*c.payee) <= 200));
    check(!c.memo || (!c.memo->empty() && text::characterCount(*c.memo) <= 200));
    ids.insert(c.id);
  }
  last = 0;
  for (const ImportFailure& f : failures) {
    check(f.line > last && !f.inSecondFile);
    last = f.line;
  }
  for (const auto& [id, reference] : plan.references) {
    check(ids.count(id) == 1 && !reference.empty() && reference != "OLD");
    check(text::characterCount(reference) <= 200);
  }
  return 0;
}
