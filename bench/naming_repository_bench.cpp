// The category and payee repositories on the ten-year ledger grown to 300
// categories, 2,000 payees, 3,000 payee aliases, 200 rules and 100
// commitments (bench/ledger_fixture.h, namingLedger()), in an encrypted file
// that ran every migration. Measured: the category list, the payee list,
// a payee found by a typed name, the alias list, a payee's usage, and the
// merge of two payees (with their ~470 transactions, two rules, one
// commitment and two aliases each) into a third.
//
// Measured (Release, 8 cores, load average ~16; medians of 3 runs):
//   BM_Categories        0.44 ms
//   BM_Payees            1.5 ms
//   BM_PayeeNamed        0.12 ms
//   BM_Aliases           3.8 ms   (about 1 ms of it is the query and its sort)
//   BM_PayeeUsage        2.2 ms   (decoding the 200 rules and 100 commitments)
//   BM_MergePayees/0     4.3 ms
//   BM_MergePayees/1     13,100 ms
// Nearly all of the merge that moves transactions is the full-text trigger
// on ledgerTransaction: it fires on every update, whatever the column, and
// looks its row up by the unindexed transactionId, scanning all 100,000
// rows of transactionSearch once per moved transaction. Limited to updates
// of memo, the same merge takes about 60 ms.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/ledger_fixture.h"
#include "bench/naming_ledger.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_payee_repository.h"

namespace {

using namespace coffer;
using bench::namingLedger;
using bench::NamingShape;

void BM_Categories(benchmark::State& state) {
  auto& ledger = namingLedger();
  SqlCategoryRepository repository(ledger.db());
  std::size_t listed = 0;
  for (auto _ : state) {
    auto categories = repository.categories(true);
    listed = categories.size();
    benchmark::DoNotOptimize(categories.data());
  }
  if (listed != NamingShape::categories) state.SkipWithError("unexpected number of categories");
}
BENCHMARK(BM_Categories)->Unit(benchmark::kMillisecond);

void BM_Payees(benchmark::State& state) {
  auto& ledger = namingLedger();
  SqlPayeeRepository repository(ledger.db());
  std::size_t listed = 0;
  for (auto _ : state) {
    auto payees = repository.payees();
    listed = payees.size();
    benchmark::DoNotOptimize(payees.data());
  }
  if (listed != NamingShape::payees) state.SkipWithError("unexpected number of payees");
}
BENCHMARK(BM_Payees)->Unit(benchmark::kMillisecond);

void BM_PayeeNamed(benchmark::State& state) {
  auto& ledger = namingLedger();
  SqlPayeeRepository repository(ledger.db());
  bool found = true;
  for (auto _ : state) {
    auto payee = repository.payeeNamed("  merchant 1999\n");
    found = found && payee.has_value();
    benchmark::DoNotOptimize(payee);
  }
  if (!found) state.SkipWithError("the payee was not found");
}
BENCHMARK(BM_PayeeNamed)->Unit(benchmark::kMillisecond);

void BM_Aliases(benchmark::State& state) {
  auto& ledger = namingLedger();
  SqlPayeeRepository repository(ledger.db());
  std::size_t listed = 0;
  for (auto _ : state) {
    auto aliases = repository.aliases();
    listed = aliases.size();
    benchmark::DoNotOptimize(aliases.data());
  }
  if (listed != NamingShape::aliases) state.SkipWithError("unexpected number of aliases");
}
BENCHMARK(BM_Aliases)->Unit(benchmark::kMillisecond);

std::vector<std::string> column(const AppDatabase& db, const char* sql) {
  return db.writer().read([&](Connection& c) {
    std::vector<std::string> out;
    Statement rows = c.prepare(sql);
    while (rows.step()) out.push_back(rows.text(0));
    return out;
  });
}

void BM_PayeeUsage(benchmark::State& state) {
  auto& ledger = namingLedger();
  SqlPayeeRepository repository(ledger.db());
  const auto busiest = column(ledger.db(),
                              "SELECT payeeId FROM ledgerTransaction WHERE payeeId IS NOT NULL "
                              "GROUP BY payeeId ORDER BY COUNT(*) DESC LIMIT 1");
  const Uuid payee = *Uuid::parse(busiest.at(0));
  PayeeUsage usage;
  for (auto _ : state) {
    usage = repository.usage(payee);
    benchmark::DoNotOptimize(usage);
  }
  if (usage.transactions == 0) state.SkipWithError("the payee has no transactions");
}
BENCHMARK(BM_PayeeUsage)->Unit(benchmark::kMillisecond);

// Each round points two rules, a commitment and two aliases at each of two
// new payees and merges both into one of the first 200 payees. With the
// argument 1 the two also take that payee's transactions (about 470), which
// the merge moves back.
void BM_MergePayees(benchmark::State& state) {
  auto& ledger = namingLedger();
  SqlPayeeRepository repository(ledger.db());
  const auto donors = column(ledger.db(), "SELECT id FROM payee ORDER BY rowid LIMIT 200");
  const auto rules = column(ledger.db(), "SELECT id FROM rule ORDER BY priority");
  const auto schedules = column(ledger.db(), "SELECT id FROM scheduledTransaction ORDER BY name");
  const Timestamp now = timestampNow();
  const bool withTransactions = state.range(0) == 1;
  std::size_t round = 0;

  for (auto _ : state) {
    state.PauseTiming();
    const std::string& donor = donors[round % donors.size()];
    std::vector<Uuid> sources{Uuid::timeOrdered(), Uuid::timeOrdered()};
    ledger.db().writer().write([&](Connection& db) {
      for (std::size_t s = 0; s < sources.size(); ++s) {
        const std::string source = sources[s].uuidString();
        PayeeRecord::fromPayee(Payee{.id = sources[s], .name = "Source " + source}, now).insert(db);
        if (withTransactions) {
          db.prepare(
                "UPDATE ledgerTransaction SET payeeId = ?1 WHERE payeeId = ?2 AND rowid % 2 = ?3")
              .bindAll(source, donor, static_cast<std::int64_t>(s))
              .run();
        }
        for (std::size_t r = 0; r < 2; ++r) {
          auto record = *RuleRecord::fetchOne(db, rules[(4 * round + 2 * s + r) % rules.size()]);
          Rule rule = record.toModel();
          rule.action.payeeID = sources[s];
          (void)RuleRecord::fromRule(rule, record.createdAt, now).update(db);
        }
        auto stored = *ScheduledTransactionRecord::fetchOne(
            db, schedules[(2 * round + s) % schedules.size()]);
        ScheduledTransaction schedule = stored.toModel();
        schedule.template_.payeeID = sources[s];
        (void)ScheduledTransactionRecord::fromSchedule(schedule, stored.createdAt, now).update(db);
        for (int a = 0; a < 2; ++a) {
          PayeeAliasRecord::fromAlias(PayeeAlias{.id = Uuid::timeOrdered(),
                                                 .rawText = source + " " + std::to_string(a),
                                                 .payeeID = sources[s]},
                                      now)
              .insert(db);
        }
      }
    });
    state.ResumeTiming();

    repository.mergePayees(sources, *Uuid::parse(donor));
    ++round;
  }
  if (!column(ledger.db(), "SELECT id FROM payee WHERE name LIKE 'Source %'").empty())
    state.SkipWithError("a merged payee is still stored");
}
BENCHMARK(BM_MergePayees)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
