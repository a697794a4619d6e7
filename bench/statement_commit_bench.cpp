// A statement commit of 5,000 selected candidates carrying 1,000 distinct
// payee texts, over 5,000 payees and 20,000 aliases (bench/statement_payee_
// ledger.h) on the ten-year ledger of 100,000 transactions: the matcher
// built from the stored payees, the proposals, 334 texts made into payees,
// 333 linked through their alias and 333 through a payee's name in another
// letter case (each remembered as an alias), the sorting and the one write
// of the import. Each round uses texts of its own and is undone outside the
// timing. The counter made is the number of payees a round made.
//
// BM_PlanAndCommit10k and BM_RawInsert10k measure, in one run, a statement
// of 10,000 rows (600 distinct payee texts) planned against the account's
// fingerprints (read in the timing) and committed, against inserting the
// same 10,000 transactions with their two entries through plain INSERT
// statements in one write. The target is at most twice the raw time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/statement_payee_ledger.h"
#include "core/support/unicode_text.h"
#include "db/access/stored_time.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_payee_repository.h"
#include "db/repositories/sql_rule_repository.h"
#include "db/repositories/sql_statement_import_repository.h"
#include "services/importexport/statement_commit.h"
#include "services/importexport/statement_file.h"

namespace {

using namespace coffer;

constexpr int kCandidates = 5000;
constexpr int kTexts = 1000;

std::vector<ImportCandidate> candidates(const bench::StatementPayeeLedger& grown,
                                        const Account& account, int round) {
  std::vector<ImportCandidate> made;
  for (int i = 0; i < kCandidates; ++i) {
    const int t = i % kTexts;
    const Payee& payee =
        grown.payees[static_cast<std::size_t>(t * 3 + round) % grown.payees.size()];
    std::string text;
    if (t % 3 == 0)
      text = "NEW SHOP " + std::to_string(round) + "-" + std::to_string(t);
    else if (t % 3 == 1)
      text =
          "COMPRA TARJ " + std::to_string((t * 3 + round) % grown.payees.size()) + " " + payee.name;
    else
      text = text::upperCased(payee.name);
    ImportCandidate c;
    c.id = Uuid::timeOrdered();
    c.line = i + 2;
    c.accountID = account.id;
    c.date = CalendarDate{2024, 12, 31}.addingDays(-(i % 365));
    c.payee = text;
    c.amount = Money(-(100 + (i * 37) % 20000), account.currency);
    c.isSelected = true;
    made.push_back(std::move(c));
  }
  return made;
}

void BM_StatementCommit(benchmark::State& state) {
  bench::StatementPayeeLedger& grown = bench::statementPayeeLedger();
  const AppDatabase& database = grown.ledger.db();
  const Account& account = grown.ledger.accounts.front();
  const Uuid category = grown.ledger.categories[1].id;
  const std::int64_t payeesBefore = database.writer().read(
      [](Connection& db) { return db.queryInt64("SELECT COUNT(*) FROM payee").value_or(0); });
  int round = 0;
  std::int64_t made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<ImportCandidate> list = candidates(grown, account, round++);
    state.ResumeTiming();

    const StatementCommit::Result result = StatementCommit::commit(
        list, account.id, database, {}, {}, [&](const ImportCandidate&) { return category; });

    state.PauseTiming();
    if (result.imported != kCandidates) state.SkipWithError("the commit missed candidates");
    made = database.writer().read([](Connection& db) {
      return db.queryInt64("SELECT COUNT(*) FROM payee").value_or(0);
    }) - payeesBefore;
    SqlStatementImportRepository(database).undoImport(*result.importID);
    state.ResumeTiming();
  }
  state.counters["made"] = static_cast<double>(made) / static_cast<double>(round);
}
BENCHMARK(BM_StatementCommit)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int kRows = 10000;

// `rows` card payments at `payees` shops; each round names its own shops.
StatementFile statementFile(int round, int rows = kRows, int payees = 600) {
  StatementFile file;
  for (int i = 0; i < rows; ++i) {
    StatementEntry entry;
    entry.line = i + 1;
    entry.rawDate = CalendarDate{2025, 1, 1}.addingDays(i % 300).isoString();
    const int cents = 100 + (i * 53) % 90000;
    entry.rawAmount = "-" + std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") +
                      std::to_string(cents % 100);
    entry.payee = "SHOP " + std::to_string(i % payees) + " R" + std::to_string(round);
    entry.externalID = "F" + std::to_string(round) + "-" + std::to_string(i);
    file.entries.push_back(std::move(entry));
  }
  return file;
}

std::vector<ImportFingerprint> accountFingerprints(const AppDatabase& database,
                                                   const Account& account) {
  return database.writer().read([&](Connection& db) {
    std::vector<ImportFingerprint> out;
    Statement rows = db.prepare(
        "SELECT t.date, SUM(e.amountMinor) FROM entry e JOIN ledgerTransaction t ON t.id = "
        "e.transactionId WHERE e.accountId = ?1 AND e.categoryId IS NULL AND t.deletedAt IS NULL "
        "GROUP BY t.id");
    rows.bind(1, account.id.uuidString());
    while (rows.step()) {
      const std::string date = rows.text(0);
      out.push_back({CalendarDate{std::stoi(date.substr(0, 4)), std::stoi(date.substr(5, 2)),
                                  std::stoi(date.substr(8, 2))},
                     Money(rows.int64(1), account.currency)});
    }
    return out;
  });
}

void BM_PlanAndCommit10k(benchmark::State& state) {
  bench::Ledger& ledger = bench::sharedLedger();
  const Account& account = ledger.accounts.front();
  const Uuid category = ledger.categories[1].id;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const StatementFile file = statementFile(100 + round++);
    state.ResumeTiming();

    const ImportPlan plan = StatementImporter::plan(
        file, DateFormatHint::iso, account.id, account.currency,
        accountFingerprints(ledger.db(), account), CalendarDate{2026, 6, 1});
    const StatementCommit::Result result =
        StatementCommit::commit(plan.candidates, account.id, ledger.db(), {}, {},
                                [&](const ImportCandidate&) { return category; });

    state.PauseTiming();
    if (result.importID) SqlStatementImportRepository(ledger.db()).undoImport(*result.importID);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PlanAndCommit10k)->Unit(benchmark::kMillisecond)->Iterations(3);

// The commit alone of a statement of 20,000 rows at 2,000 shops none of
// which is a payee yet: every text's payee made inside the import's one
// write, with the rows. The plan is made outside the timing; payees counts
// the payees a round made.
//
// Measured (the -O1 build of scripts/build, shared machine with other builds
// running; mean of 3 rounds): 2.84 to 2.98 s a round, 2,000 payees made,
// with the writer's cache of 2 MB spilling the batches' pages and each made
// payee looked up by a scan of the payees (0.13 s in the first round, 0.5 s
// in the third as the rounds' payees stay). With the import's write holding
// its pages in the cache (BulkPageCache) and the payees looked up in memory:
// 1.56 s a round (load 7): the transactions' and entries' inserts 0.55 s,
// the kept totals' catch-up 0.22 s, the items, tags and references 0.1 s,
// the commit 0.15 s.
void BM_Commit20kWith2000NewPayees(benchmark::State& state) {
  bench::Ledger& ledger = bench::sharedLedger();
  const Account& account = ledger.accounts.front();
  const Uuid category = ledger.categories[1].id;
  const auto payeeCount = [&] {
    return ledger.db().writer().read(
        [](Connection& db) { return db.queryInt64("SELECT COUNT(*) FROM payee").value_or(0); });
  };
  int round = 0;
  std::int64_t made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const StatementFile file = statementFile(200 + round++, 20000, 2000);
    const ImportPlan plan = StatementImporter::plan(
        file, DateFormatHint::iso, account.id, account.currency,
        accountFingerprints(ledger.db(), account), CalendarDate{2026, 6, 1});
    const std::int64_t before = payeeCount();
    state.ResumeTiming();

    const StatementCommit::Result result =
        StatementCommit::commit(plan.candidates, account.id, ledger.db(), {}, {},
                                [&](const ImportCandidate&) { return category; });

    state.PauseTiming();
    made = payeeCount() - before;
    if (result.importID) SqlStatementImportRepository(ledger.db()).undoImport(*result.importID);
    state.ResumeTiming();
  }
  state.counters["payees"] = static_cast<double>(made);
}
BENCHMARK(BM_Commit20kWith2000NewPayees)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawInsert10k(benchmark::State& state) {
  bench::Ledger& ledger = bench::sharedLedger();
  const Account& account = ledger.accounts.front();
  const std::string accountText = account.id.uuidString();
  const std::string categoryText = ledger.categories[1].id.uuidString();
  const std::string currency = account.currency.code();
  for (auto _ : state) {
    ledger.db().writer().write([&](Connection& db) {
      bench::detail::LedgerWriter writer(db, storedTimestampText(timestampNow()));
      for (int i = 0; i < kRows; ++i) {
        const std::string id = Uuid::timeOrdered().uuidString();
        const std::int64_t minor = 100 + (i * 53) % 90000;
        writer.transaction(id, CalendarDate{2025, 1, 1}.addingDays(i % 300).isoString(),
                           std::nullopt, std::nullopt, "cleared", false);
        writer.entry(Uuid::timeOrdered().uuidString(), id, accountText, std::nullopt, -minor,
                     currency);
        writer.entry(Uuid::timeOrdered().uuidString(), id, accountText, categoryText, minor,
                     currency);
      }
    });
  }
}
BENCHMARK(BM_RawInsert10k)->Unit(benchmark::kMillisecond)->Iterations(3);

// A statement of 20,000 rows (1,200 payee texts, each row with its bank
// reference) planned and committed on the ledger of 100,000 transactions
// with the program's page cache, timed step by step as the commit runs
// them (seconds in the counters): fingerprints_s reads the account's
// movements, plan_s plans the file, payees_s builds the matcher and the
// proposals, sorting_s reads rules and categories, makes the new payees and
// sorts, rows_s
// is recordImport inside the write, commit_s the rest of the write (the
// commit, its log writes and the checkpoint). The iteration time is their sum.
//
// Measured (Release, shared machine of 15 cores, load average 7 to 42):
//   BM_StatementImport20kSteps  4.2 to 6.5 s a round: rows_s 3.1 to 5.9,
//   payees_s 0.11 to 0.42, commit_s 0.20 to 0.38, fingerprints_s 0.06 to
//   0.27, sorting_s 0.06 to 0.14, plan_s 0.03 to 0.07.
// It misses < 2 s, and the time is the row writes: with the 59 triggers on
// ledgerTransaction, entry, statementImportItem and bankReference dropped
// (an experiment, not a setting) a round takes 1.6 s, rows_s 1.1 s. No one
// family of them decides (search rows, payee outflows, the account, day and
// budget totals, the uncategorised list, the sync log: each dropped alone
// stays within the noise); each runs its statements once per inserted row.
// Gathering the rows into multi-row inserts, as the app import does, did not
// move rows_s either. Under 2 s needs the maintained totals and the sync log
// brought up to date once per import, set-based, instead of per row.
//
// With the import's transactions written in batches of 1,024 with the
// derived tables' insert triggers aside and each batch caught up at once
// (sql_statement_import_repository.cpp), same build, shared machine:
//   before (load 9 to 12): 6.2 to 7.8 s a round, rows_s 5.4 to 7.0
//   after (load 20 to 24): 2.6 to 3.0 s a round, rows_s 1.7 to 1.9
// A savepoint around each batch, tried first, left the catch-up at 3 to 5 s:
// the kept rows' upserts (payee movements, category uses) ran 30 times
// slower while it held a copy of every page they changed.
constexpr int kLargeRows = 20000;

void BM_StatementImport20kSteps(benchmark::State& state) {
  bench::Ledger& ledger = bench::sharedLedger();
  bench::useProgramPageCache(ledger);
  const AppDatabase& database = ledger.db();
  const Account& account = ledger.accounts.front();
  const Uuid category = ledger.categories[1].id;
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  double fingerprints = 0, planning = 0, payees = 0, sorting = 0, rows = 0, commit = 0;
  int round = 0;
  for (auto _ : state) {
    StatementFile file = statementFile(round, kLargeRows, 1200);
    ++round;

    const auto start = Clock::now();
    const auto existing = accountFingerprints(database, account);
    const auto fingerprinted = Clock::now();
    const ImportPlan plan =
        StatementImporter::plan(file, DateFormatHint::iso, account.id, account.currency, existing,
                                CalendarDate{2026, 6, 1});
    std::unordered_map<Uuid, std::string> references;
    for (std::size_t i = 0; i < plan.candidates.size(); ++i)
      references.emplace(plan.candidates[i].id, *file.entries[i].externalID);
    const auto planned = Clock::now();
    std::vector<std::string> texts;
    for (const auto& c : plan.candidates)
      if (c.isSelected && c.payee) texts.push_back(*c.payee);
    const auto proposals = StatementPayees::proposals(texts, StatementCommit::matcher(database));
    StatementPayeeDecisions decisions;
    for (const auto& proposal : proposals)
      decisions.emplace(proposal.rawText, proposal.defaultDecision);
    const auto proposed = Clock::now();
    std::vector<Rule> rules = SqlRuleRepository(database).rules();
    const std::vector<Category> categories =
        SqlCategoryRepository(database).categories(/*includingArchived=*/true);
    Clock::time_point sortedAt, recordedAt;
    std::optional<Uuid> importID;
    database.writer().write([&](Connection& db) {
      std::unordered_map<std::string, Uuid> created;
      for (const auto& proposal : proposals) {
        if (!std::holds_alternative<StatementPayeeDecision::Create>(
                decisions.at(proposal.rawText).value))
          continue;
        Payee payee{Uuid::timeOrdered(), proposal.rawText, std::nullopt};
        SqlPayeeRepository::savePayee(db, payee);
        created.emplace(proposal.rawText, payee.id);
      }
      const ImportSorting sorting(std::move(rules), SqlPayeeRepository::livePayees(db), categories);
      std::vector<ImportCandidate> selected;
      for (const auto& c : plan.candidates)
        if (c.isSelected) selected.push_back(c);
      auto sorted = sorting.sorted(selected, StatementPayees::payeeIDs(decisions, created),
                                   [&](const ImportCandidate&) { return category; });
      std::unordered_map<Uuid, std::string> transactionReferences;
      for (std::size_t i = 0; i < selected.size(); ++i)
        transactionReferences.emplace(sorted.transactions[i].id, references.at(selected[i].id));
      sortedAt = Clock::now();
      importID = SqlStatementImportRepository::recordImport(
          db, sorted.transactions, sorted.tags, transactionReferences, account.id, timestampNow());
      recordedAt = Clock::now();
    });
    const auto written = Clock::now();
    state.SetIterationTime(seconds(written - start));
    fingerprints += seconds(fingerprinted - start);
    planning += seconds(planned - fingerprinted);
    payees += seconds(proposed - planned);
    sorting += seconds(sortedAt - proposed);
    rows += seconds(recordedAt - sortedAt);
    commit += seconds(written - recordedAt);
    if (importID) SqlStatementImportRepository(database).undoImport(*importID);
  }
  const double n = round;
  state.counters["fingerprints_s"] = fingerprints / n;
  state.counters["plan_s"] = planning / n;
  state.counters["payees_s"] = payees / n;
  state.counters["sorting_s"] = sorting / n;
  state.counters["rows_s"] = rows / n;
  state.counters["commit_s"] = commit / n;
}
BENCHMARK(BM_StatementImport20kSteps)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace
