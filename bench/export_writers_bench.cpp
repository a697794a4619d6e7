// The export writers on the ten-year ledger (bench/export_ledger.h):
//
// - BM_LedgerJson: the JSON snapshot of the whole ledger, 100,000
//   transactions (300,000 entries) and 300,000 receipt lines (less those in
//   the trash, about one in a hundred) with the accounts, categories, payees
//   and products, read once through the repositories, streamed to a file.
//   Counters: the megabytes written, the resident memory of the program with
//   the snapshot loaded (snapshotMB: the generated database's caches too) and
//   the peak resident memory while exporting, the snapshot included (peakMB:
//   the kernel's high-water mark, reset before the first export).
// - BM_Xlsx5000Rows: a workbook of one sheet of 5,000 rows of 12 columns
//   (dates, texts, amounts, numbers, percentages and an empty cell) made
//   from the ledger's first transactions.
//
// Measured (Release, 8 cores shared with other builds, load average 17 to
// 20, so wall times are rough; CPU time is the steadier figure):
//   BM_LedgerJson     0.46 s wall, 0.42 s CPU an export; 249 MB written;
//                     snapshotMB 295, peakMB 296: streaming in chunks of a
//                     megabyte adds about one megabyte to the snapshot
//   BM_Xlsx5000Rows   13 ms wall (14 to 34 ms under load), 12 to 14 ms CPU;
//                     1.9 MB written
// In a profile of an export, writing the 1.3 million identifiers is the
// largest single part (about a sixth); the rest is appending and escaping
// text and the first writes to fresh pages. Transactions, entries and
// receipt lines are written straight to text; only the few hundred accounts,
// categories, payees and tags and the 2,000 products go through nlohmann.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "bench/export_ledger.h"
#include "bench/ledger_fixture.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_payee_repository.h"
#include "db/repositories/sql_product_repository.h"
#include "db/repositories/sql_receipt_line_repository.h"
#include "db/repositories/sql_tag_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "services/importexport/ledger_exporter.h"
#include "services/importexport/spreadsheet_writer.h"

namespace {

using namespace coffer;

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
double statusMegabytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  }
  return 0;
}

// Restarts the kernel's count of peak resident memory.
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

LedgerSnapshot loadSnapshot(const AppDatabase& db) {
  LedgerSnapshot s;
  s.exportedAt = timestampNow();
  s.accounts = SqlAccountRepository(db).accounts(true);
  s.categories = SqlCategoryRepository(db).categories(true);
  s.payees = SqlPayeeRepository(db).payees();
  s.tags = SqlTagRepository(db).tags();
  s.transactions = SqlTransactionRepository(db).filteredTransactions(TransactionFilter{});
  s.products = SqlProductRepository(db).products();
  std::unordered_set<Uuid> ids;
  for (const auto& t : s.transactions) ids.insert(t.id);
  auto lines = SqlReceiptLineRepository(db).linesByTransaction(ids);
  for (const auto& t : s.transactions) {
    auto found = lines.find(t.id);
    if (found == lines.end()) continue;
    for (auto& line : found->second) s.receiptLines.push_back(std::move(line));
  }
  return s;
}

void BM_LedgerJson(benchmark::State& state) {
  const LedgerSnapshot snapshot = loadSnapshot(bench::exportLedger().db());
  // Transactions in the trash (about one in a hundred) and their lines are
  // not exported.
  if (snapshot.receiptLines.size() < bench::ExportShape::receiptLines * 98 / 100)
    state.SkipWithError("unexpected number of receipt lines");
  malloc_trim(0);  // hand back what loading freed, so the figure is the snapshot's
  const double snapshotMB = statusMegabytes("VmRSS");
  resetPeakMemory();
  std::size_t bytes = 0;
  const auto path = std::filesystem::temp_directory_path() / "ledger-export-bench.json";
  for (auto _ : state) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    bytes = 0;
    LedgerExporter::writeJson(snapshot, [&](std::string_view chunk) {
      file.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      bytes += chunk.size();
    });
  }
  std::filesystem::remove(path);
  state.counters["transactions"] = static_cast<double>(snapshot.transactions.size());
  state.counters["receiptLines"] = static_cast<double>(snapshot.receiptLines.size());
  state.counters["MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  state.counters["snapshotMB"] = snapshotMB;
  state.counters["peakMB"] = statusMegabytes("VmHWM");
}
BENCHMARK(BM_LedgerJson)->Unit(benchmark::kMillisecond)->Iterations(3);

Spreadsheet workbookOf5000Rows() {
  auto& ledger = bench::sharedLedger();
  TransactionFilter filter;
  auto transactions = SqlTransactionRepository(ledger.db()).filteredTransactions(filter);
  std::unordered_map<Uuid, std::string> names;
  for (const auto& a : ledger.accounts) names[a.id] = a.name;
  for (const auto& c : ledger.categories) names[c.id] = c.name;
  for (const auto& p : SqlPayeeRepository(ledger.db()).payees()) names[p.id] = p.name;
  auto nameOf = [&](const std::optional<Uuid>& id) {
    return id && names.contains(*id) ? names[*id] : std::string();
  };

  using Cell = Spreadsheet::Cell;
  Spreadsheet::Sheet sheet{"Transactions", {}};
  sheet.rows.push_back({Cell::text("Date"), Cell::text("Payee"), Cell::text("Account"),
                        Cell::text("Category"), Cell::text("Memo"), Cell::text("Amount"),
                        Cell::text("Entries"), Cell::text("Share"), Cell::text("Total"),
                        Cell::text("Status"), Cell::text("Booked"), Cell::text("")});
  for (std::size_t i = 0; sheet.rows.size() < 5001; ++i) {
    const auto& t = transactions[i % transactions.size()];
    const Entry& first = t.entries.front();
    const Entry& last = t.entries.back();
    sheet.rows.push_back({Cell::date(t.date), Cell::text(nameOf(t.payeeID)),
                          Cell::text(nameOf(first.accountID)), Cell::text(nameOf(last.categoryID)),
                          Cell::text(t.memo.value_or("")), Cell::money(first.amount),
                          Cell::number(static_cast<std::int64_t>(t.entries.size())),
                          Cell::percent(static_cast<std::int64_t>(i % 10000)),
                          Cell::money(last.amount), Cell::text(std::string(toText(t.status))),
                          Cell::date(t.date.addingDays(2)), Cell::empty()});
  }
  return {{sheet}};
}

void BM_Xlsx5000Rows(benchmark::State& state) {
  const Spreadsheet book = workbookOf5000Rows();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string xlsx = SpreadsheetWriter::data(book);
    bytes = xlsx.size();
    benchmark::DoNotOptimize(xlsx.data());
  }
  state.counters["MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_Xlsx5000Rows)->Unit(benchmark::kMillisecond);

}  // namespace
