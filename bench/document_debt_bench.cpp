// The documents list and recorded debt payments on the ten-year ledger of
// 100,000 transactions (bench/ledger_fixture.h, sharedLedger()), in an
// encrypted file that ran every migration.
//
// - BM_DocumentsList: the whole list of 5,000 documents (one in about
//   twenty live transactions carries one; a third have an end date, every
//   other one a title), built from its three statements and sorted.
// - BM_DocumentsListAndSearch: the list read again and filtered by a typed
//   text, as the documents screen does on each keystroke.
// - BM_DocumentsSearch: the filter alone over the loaded list.
// - BM_RecordPayment: one month's payment of a loan (interest expense and
//   transfer), one write.
//
// Measured (Release, shared machine, load average 4 to 19 on 8 cores):
//   BM_DocumentsList            52 ... 72 ms
//   BM_DocumentsListAndSearch   49 ... 64 ms
//   BM_DocumentsSearch          3.7 ... 6 ms
//   BM_RecordPayment            8 ... 16 ms wall, 4 ... 8 ms CPU
// With each document read with its transaction in one statement and payee
// names read once (Release, load 8, beside the build before the next
// change): BM_DocumentsList 58 ms, BM_DocumentsListAndSearch 60 ms; with
// positions sorted instead of whole entries, 56 and 58 ms. The list misses
// its 20 ms. Where it goes (load 8 to 10): the listing's statement 23 ms
// (for each document its row, then an index and a table seek into the
// transactions by id text), the totals 19 to 20 ms (a seek into
// idx_entry_categorySide per document transaction, after building the IN
// list), decoding the records and building the entries 9 ms, sorting 1 ms
// (4 to 7 ms before). Reaching 20 ms for each keystroke needs the list kept
// between reads rather than a cheaper read.
// Each document's totals summed by one statement for its transaction, in
// the listing's pass, in place of one grouped statement over an IN list and
// a map of its rows (Release, load 7 to 12, medians of three beside the
// build before, two sittings): BM_DocumentsList 62.1 / 56.7 -> 53.8 / 52.2
// ms CPU, BM_DocumentsListAndSearch 59.3 / 58.8 -> 51.4 / 49.7 ms. Where the
// rest goes: the listing's statement about 16 ms (a seek by id text into the
// transactions' index, then their table for memo and payee), the sums about
// 10 ms (the partial index idx_entry_categorySide is not read alone: the
// entry's row is read for its categoryId term), decoding 7 ms.
// With the transactions that have documents kept by the schema's triggers
// (documentTransaction: date, memo, payee, trash and the categorised sums)
// and read in one pass beside the document rows (Release, load 1 to 5,
// medians of three, the old and new builds back to back, two rounds):
// BM_DocumentsList 53.4 / 36.6 -> 21.5 / 19.4 ms CPU,
// BM_DocumentsListAndSearch 50.8 / 40.9 -> 18.1 / 23.4 ms.
// With the record readers finding their columns once per compiled statement
// rather than by name on every row (Release, load 8 to 9, medians of five,
// the old and new builds back to back, two rounds): BM_DocumentsList
// 21.8 / 18.0 -> 18.5 / 16.4 ms CPU, BM_DocumentsListAndSearch 22.9 / 17.9
// -> 18.7 / 17.5 ms. What is left: the kept rows' and document rows'
// statements, building the entries (file name checks, ids parsed) and
// sorting, each a few milliseconds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/ledger_fixture.h"
#include "core/debts/debt.h"
#include "core/receipts/attachment.h"
#include "core/receipts/document_entry.h"
#include "db/repositories/sql_attachment_repository.h"
#include "db/repositories/sql_debt_repository.h"

namespace {

using namespace coffer;
using bench::sharedLedger;

constexpr CalendarDate kToday{2024, 12, 31};
// Adds the documents once (bench/ledger_loads.h, addDocumentLoad).
bench::Ledger& documentLedger() {
  static bench::Ledger& ledger = [&]() -> bench::Ledger& {
    bench::Ledger& shared = sharedLedger();
    bench::addDocumentLoad(shared);
    return shared;
  }();
  return ledger;
}

void BM_DocumentsList(benchmark::State& state) {
  SqlAttachmentRepository repository(documentLedger().db());
  std::size_t listed = 0;
  for (auto _ : state) {
    auto list = repository.documents(kToday);
    listed = list.size();
    benchmark::DoNotOptimize(list);
  }
  state.counters["documents"] = static_cast<double>(listed);
}
BENCHMARK(BM_DocumentsList)->Unit(benchmark::kMillisecond);

std::size_t matching(const std::vector<DocumentEntry>& list, const char* text) {
  std::size_t found = 0;
  for (const DocumentEntry& entry : list)
    if (entry.matches(text)) ++found;
  return found;
}

void BM_DocumentsListAndSearch(benchmark::State& state) {
  SqlAttachmentRepository repository(documentLedger().db());
  std::size_t found = 0;
  for (auto _ : state) found = matching(repository.documents(kToday), "garantia");
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_DocumentsListAndSearch)->Unit(benchmark::kMillisecond);

void BM_DocumentsSearch(benchmark::State& state) {
  SqlAttachmentRepository repository(documentLedger().db());
  const auto list = repository.documents(kToday);
  std::size_t found = 0;
  for (auto _ : state) found = matching(list, "garantia");
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_DocumentsSearch)->Unit(benchmark::kMillisecond);

void BM_RecordPayment(benchmark::State& state) {
  bench::Ledger& ledger = sharedLedger();
  const CurrencyCode eur = ledger.base;
  // A loan of its own that owes far more than the runs pay back.
  static const Account loan = [&] {
    Account a{.id = Uuid::timeOrdered(),
              .name = "Bench loan",
              .type = AccountType::loan,
              .currency = eur,
              .openingBalance = Money(-1'000'000'000'000, eur),
              .openingDate = ledger.firstDay};
    ledger.database->writer().write(
        [&](Connection& db) { AccountRecord::fromAccount(a, timestampNow()).insert(db); });
    SqlDebtRepository(ledger.db())
        .saveTerms(DebtTerms{.accountID = a.id,
                             .annualRate = 45'000,
                             .monthlyPayment = Money(150'000, eur),
                             .paymentDay = 1,
                             .interestCategoryID = ledger.categories.front().id});
    return a;
  }();
  const Uuid payer = ledger.accounts.front().id;
  SqlDebtRepository repository(ledger.db());
  // Given amounts, so the runs never pay the debt off; the next payment is
  // still computed on the way.
  const Money interest(3'750, eur);
  const Money total(150'000, eur);
  for (auto _ : state) {
    auto stored = repository.recordPayment(loan.id, payer, interest, total, kToday, std::nullopt);
    benchmark::DoNotOptimize(stored);
  }
}
BENCHMARK(BM_RecordPayment)->Unit(benchmark::kMillisecond);

}  // namespace
