// The tag and rule repositories on the ten-year ledger grown to 100 tags on
// one transaction in five and 700 rules, 500 of which add the renamed tag
// (bench/ledger_fixture.h, taggedLedger()), in an encrypted file that ran
// every migration. Measured: the tag list, the use counts, the tags of the
// 1,000 latest transactions, setting three tags on a transaction, renaming
// the tag that 500 rules name (each round rewrites those rules), and the
// rule list.
//
// Measured (Release, 8 cores, load average ~12; medians of 5 runs, with the
// spread over earlier runs):
//   BM_Tags                0.08 ms
//   BM_TagUses             2.2 ms   (3.1)
//   BM_TagsByTransaction   1.6 ms
//   BM_SetTags             0.8 ms   (2.8 wall, 0.8 CPU)
//   BM_RenameTag           14.7 ms  (26)
//   BM_Rules               2.6 ms
// A rename reads and decodes all 700 rules (about 2 ms) and re-encodes the
// 500 that name the tag (about 1 ms); the rest is writing those 500 rows
// whole: every column, so the priority index entries too, each update
// passing the sync trigger's guard, then the commit of the changed pages.
// The use counts joined link by link with their transactions took 40 to
// 80 ms; counted from the tag index less the links of the deleted
// transactions they take 2 to 3 ms.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench/ledger_fixture.h"
#include "bench/tag_ledger.h"
#include "db/repositories/sql_rule_repository.h"
#include "db/repositories/sql_tag_repository.h"

namespace {

using namespace coffer;
using bench::taggedLedger;
using bench::TagShape;

std::vector<std::string> column(const AppDatabase& db, const char* sql) {
  return db.writer().read([&](Connection& c) {
    std::vector<std::string> out;
    Statement rows = c.prepare(sql);
    while (rows.step()) out.push_back(rows.text(0));
    return out;
  });
}

void BM_Tags(benchmark::State& state) {
  auto& ledger = taggedLedger();
  SqlTagRepository repository(ledger.db());
  std::size_t listed = 0;
  for (auto _ : state) {
    auto tags = repository.tags();
    listed = tags.size();
    benchmark::DoNotOptimize(tags.data());
  }
  if (listed != TagShape::tags) state.SkipWithError("unexpected number of tags");
}
BENCHMARK(BM_Tags)->Unit(benchmark::kMillisecond);

void BM_TagUses(benchmark::State& state) {
  auto& ledger = taggedLedger();
  SqlTagRepository repository(ledger.db());
  std::size_t used = 0;
  for (auto _ : state) {
    auto uses = repository.tagUses();
    used = uses.size();
    benchmark::DoNotOptimize(uses);
  }
  if (used != TagShape::tags) state.SkipWithError("unexpected number of used tags");
}
BENCHMARK(BM_TagUses)->Unit(benchmark::kMillisecond);

void BM_TagsByTransaction(benchmark::State& state) {
  auto& ledger = taggedLedger();
  SqlTagRepository repository(ledger.db());
  std::unordered_set<Uuid> ids;
  for (const auto& text : column(ledger.db(),
                                 "SELECT id FROM ledgerTransaction WHERE deletedAt IS NULL "
                                 "ORDER BY date DESC, rowid DESC LIMIT 1000"))
    ids.insert(*Uuid::parse(text));
  std::size_t tagged = 0;
  for (auto _ : state) {
    auto tags = repository.tagsByTransaction(ids);
    tagged = tags.size();
    benchmark::DoNotOptimize(tags);
  }
  state.counters["tagged"] = static_cast<double>(tagged);
  if (tagged == 0) state.SkipWithError("no transaction has tags");
}
BENCHMARK(BM_TagsByTransaction)->Unit(benchmark::kMillisecond);

void BM_SetTags(benchmark::State& state) {
  auto& ledger = taggedLedger();
  SqlTagRepository repository(ledger.db());
  const auto transactions =
      column(ledger.db(), "SELECT id FROM ledgerTransaction ORDER BY rowid LIMIT 100");
  std::size_t round = 0;
  for (auto _ : state) {
    const Uuid transaction = *Uuid::parse(transactions[round % transactions.size()]);
    repository.setTags({"Tag 3", " tag 40 ", "Tag " + std::to_string(round % 90 + 10)},
                       transaction);
    ++round;
  }
  if (column(ledger.db(), "SELECT id FROM tag").size() != TagShape::tags)
    state.SkipWithError("setTags created a tag");
}
BENCHMARK(BM_SetTags)->Unit(benchmark::kMillisecond);

// Each round renames the tag back and forth between two names, so every
// round rewrites the 500 rules naming it.
void BM_RenameTag(benchmark::State& state) {
  auto& ledger = taggedLedger();
  SqlTagRepository repository(ledger.db());
  const auto found = column(ledger.db(), "SELECT id FROM tag WHERE name = 'Holiday'");
  if (found.empty()) {
    state.SkipWithError("the renamed tag is missing");
    return;
  }
  Tag tag{.id = *Uuid::parse(found.front()), .name = TagShape::renamed, .colorIndex = 0};
  std::size_t round = 0;
  for (auto _ : state) {
    tag.name = round % 2 == 0 ? "Vacation" : TagShape::renamed;
    benchmark::DoNotOptimize(repository.renameTag(tag));
    ++round;
  }
  const std::string like = "SELECT id FROM rule WHERE actionJSON LIKE '%\"" + tag.name + "\"%'";
  if (column(ledger.db(), like.c_str()).size() != TagShape::taggingRules)
    state.SkipWithError("the rules were not rewritten");
  if (round % 2 == 1) repository.renameTag({tag.id, TagShape::renamed, 0});
}
BENCHMARK(BM_RenameTag)->Unit(benchmark::kMillisecond);

void BM_Rules(benchmark::State& state) {
  auto& ledger = taggedLedger();
  SqlRuleRepository repository(ledger.db());
  std::size_t listed = 0;
  for (auto _ : state) {
    auto rules = repository.rules();
    listed = rules.size();
    benchmark::DoNotOptimize(rules.data());
  }
  if (listed != TagShape::rules) state.SkipWithError("unexpected number of rules");
}
BENCHMARK(BM_Rules)->Unit(benchmark::kMillisecond);

}  // namespace
