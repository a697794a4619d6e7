// Reading one linked account through the bank reader. The account holds
// 50,000 ledger transactions over ten years (bench/bank_ledger.h), one in ten
// of them from an earlier bank import. The bank answers with the argument's
// number of transactions, one in twenty of them already imported: 1,000 over
// the last 90 days (a usual read) or 50,000 over the ten years (the whole
// account). The provider answers from memory, so the figure is the reader's:
// the connection, the account's ledger on the bank's days, the references
// and the plan with its duplicate test. Target: under 1 s.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bank_ledger.h"
#include "core/search/transaction_filter.h"
#include "db/repositories/sql_bank_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "services/banks/bank_reader.h"

namespace {

using namespace coffer;

class MemoryBank final : public BankProvider {
 public:
  explicit MemoryBank(std::vector<BankAPI::Transaction> list) : list_(std::move(list)) {}

  BankAPI::Application application() override { throw std::logic_error("not asked"); }
  std::vector<BankAPI::Institution> institutions(const std::string&) override {
    throw std::logic_error("not asked");
  }
  BankAPI::Authorization authorize(const std::string&, const std::string&, Timestamp,
                                   const std::string&, const std::string&) override {
    throw std::logic_error("not asked");
  }
  BankAPI::Session openSession(const std::string&) override { throw std::logic_error("not asked"); }
  std::vector<BankAPI::Balance> balances(const std::string&) override {
    return {{{"EUR", "1234.56"}, "ITAV", std::nullopt}};
  }
  BankTransactions transactions(const std::string&, CalendarDate) override {
    return {list_, false};
  }
  void closeSession(const std::string&) override {}

 private:
  std::vector<BankAPI::Transaction> list_;
};

// Amounts from 1.00 to 200.00, as the ledger's; dates spread evenly back
// from the ledger's last day, over 90 days for up to 1,000 transactions and
// over the ten years beyond.
std::vector<BankAPI::Transaction> bankTransactions(const bench::Ledger& ledger, int count) {
  std::vector<BankAPI::Transaction> list;
  list.reserve(static_cast<std::size_t>(count));
  const std::int64_t days =
      count <= 1000 ? 90 : ledger.lastDay.daysSinceEpoch() - ledger.firstDay.daysSinceEpoch();
  for (int i = 0; i < count; ++i) {
    BankAPI::Transaction t;
    t.entryReference = i % 20 == 0 ? "OLD-" + std::to_string(i / 2 % bench::BankShape::transactions)
                                   : "NEW-" + std::to_string(i);
    const std::int64_t minor = 100 + (i * 7919) % 19901;
    t.transactionAmount = {"EUR", std::to_string(minor / 100) + "." +
                                      std::to_string(minor % 100 / 10) +
                                      std::to_string(minor % 10)};
    t.creditDebitIndicator = "DBIT";
    t.status = "BOOK";
    t.bookingDate = ledger.lastDay.addingDays(-(std::int64_t{i} * days / count)).isoString();
    t.creditor = BankAPI::Party{"Shop " + std::to_string(i % 500)};
    t.remittanceInformation = std::vector<std::string>{"Card payment", std::to_string(i)};
    list.push_back(std::move(t));
  }
  return list;
}

const BankConnection& benchConnection(bench::BankLedger& grown) {
  static const BankConnection stored = [&] {
    BankConnection c;
    c.id = Uuid::timeOrdered();
    c.bankName = "Bench bank";
    c.country = "ES";
    c.sessionID = "BENCH-SESSION";
    c.validUntil = timestampNow() + std::chrono::hours(24 * 365);
    c.accounts = {{"BENCH-ACC", std::nullopt, CurrencyCode::eur(), "1332", grown.account.id}};
    return SqlBankRepository(grown.ledger.db()).saveConnection(c, timestampNow());
  }();
  return stored;
}

void BM_BankRead(benchmark::State& state) {
  bench::BankLedger& grown = bench::bankLedger();
  const BankConnection& connection = benchConnection(grown);
  MemoryBank bank(bankTransactions(grown.ledger, static_cast<int>(state.range(0))));
  BankReader reader(grown.ledger.db(), bank, "UTC");
  std::int64_t candidates = 0, duplicates = 0, alreadyIn = 0;
  for (auto _ : state) {
    auto reads = reader.read(connection.id, {2024, 12, 31}, timestampNow());
    candidates = static_cast<std::int64_t>(reads.at(0).bankPlan.plan.candidates.size());
    duplicates = reads.at(0).bankPlan.plan.duplicateCount();
    alreadyIn = reads.at(0).bankPlan.alreadyIn;
    benchmark::DoNotOptimize(reads);
  }
  state.counters["candidates"] = static_cast<double>(candidates);
  state.counters["duplicates"] = static_cast<double>(duplicates);
  state.counters["alreadyIn"] = static_cast<double>(alreadyIn);
}
BENCHMARK(BM_BankRead)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The parts of a read: the account's ledger on the bank's days through the
// transaction repository, and the plan of the bank's transactions against
// its fingerprints (indexed by amount).
void BM_BankReadLedger(benchmark::State& state) {
  bench::BankLedger& grown = bench::bankLedger();
  TransactionFilter filter;
  filter.accountIDs = {grown.account.id};
  if (state.range(0) <= 1000)
    filter.dates = DateWindow::between(grown.ledger.lastDay.addingDays(-93), std::nullopt);
  std::int64_t loaded = 0;
  for (auto _ : state) {
    auto ledger = SqlTransactionRepository(grown.ledger.db()).filteredTransactions(filter);
    loaded = static_cast<std::int64_t>(ledger.size());
    benchmark::DoNotOptimize(ledger);
  }
  state.counters["loaded"] = static_cast<double>(loaded);
}
BENCHMARK(BM_BankReadLedger)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_BankPlan(benchmark::State& state) {
  bench::BankLedger& grown = bench::bankLedger();
  TransactionFilter filter;
  filter.accountIDs = {grown.account.id};
  const auto ledger = SqlTransactionRepository(grown.ledger.db()).filteredTransactions(filter);
  BankImport::KnownReferences known;
  for (auto& [reference, movements] :
       SqlBankRepository(grown.ledger.db()).referencedMovements(grown.account.id))
    for (const auto& movement : movements)
      known[reference].push_back({movement.date, movement.amount});
  const auto list = bankTransactions(grown.ledger, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const ImportDuplicates::Index index(BankImport::fingerprints(ledger, grown.account.id));
    auto plan = BankImport::plan(list, grown.account.id, CurrencyCode::eur(), known, index);
    benchmark::DoNotOptimize(plan);
  }
}
BENCHMARK(BM_BankPlan)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
