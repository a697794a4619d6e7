// Reading a chosen statement file as the import sheet does (its kind told
// from the text, the matching reader, the first mapping) and planning it for
// one account against 50,000 fingerprints of that account: 20,000-record
// OFX, QIF and Norma 43 statements and CSV files of 20,000 and 100,000 data
// lines (a CSV file has no record limit). Then the replan after a mapping
// change, which the sheet runs away from its thread.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "services/importexport/import_source.h"

namespace {

using namespace coffer;

const CalendarDate kToday{2026, 6, 1};

std::string ofxText(int records) {
  std::string text =
      "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
      "<CURDEF>EUR\n<BANKTRANLIST>\n";
  char buffer[256];
  for (int i = 0; i < records; ++i) {
    std::snprintf(buffer, sizeof buffer,
                  "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>2024%02d%02d120000\n"
                  "<TRNAMT>-%d.%02d\n<FITID>F%d\n<NAME>Shop %d\n<MEMO>Card %d\n</STMTTRN>\n",
                  i % 12 + 1, i % 28 + 1, i % 500, i % 100, i, i % 300, i);
    text += buffer;
  }
  return text + "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
}

std::string qifText(int records) {
  std::string text = "!Type:Bank\n";
  char buffer[160];
  for (int i = 0; i < records; ++i) {
    std::snprintf(buffer, sizeof buffer, "D%04d-%02d-%02d\nT-%d.%02d\nPShop %d\nMCard %d\n^\n",
                  2024, i % 12 + 1, i % 28 + 1, i % 500, i % 100, i % 300, i);
    text += buffer;
  }
  return text;
}

std::string norma43Text(int records) {
  auto pad = [](std::string line) {
    line.resize(80, ' ');
    return line + "\r\n";
  };
  std::string text =
      pad("11210004180200051332240101241231200000000100000978"
          "3CUENTA NOMINA");
  char buffer[96];
  for (int i = 0; i < records; ++i) {
    std::snprintf(buffer, sizeof buffer, "22    041824%02d%02d24%02d%02d12345%d%014d0000000000",
                  i % 12 + 1, i % 28 + 1, i % 12 + 1, i % 28 + 1, i % 2 + 1, i % 100000);
    text += pad(buffer);
    std::snprintf(buffer, sizeof buffer, "2301SHOP %-33dCARD %d", i % 300, i);
    text += pad(buffer);
  }
  return text + pad("88");
}

std::string csvText(int rows) {
  std::string text = "Date,Payee,Amount,Notes\n";
  char buffer[96];
  for (int i = 0; i < rows; ++i) {
    std::snprintf(buffer, sizeof buffer, "2024-%02d-%02d,Shop %d,-%d.%02d,card %d\n", i % 12 + 1,
                  i % 28 + 1, i % 300, i % 500, i % 100, i);
    text += buffer;
  }
  return text;
}

// Of similar dates and amounts, so that many rows find a duplicate.
const std::vector<ImportFingerprint>& fingerprints() {
  static const std::vector<ImportFingerprint> made = [] {
    std::vector<ImportFingerprint> list;
    list.reserve(50000);
    for (int i = 0; i < 50000; ++i)
      list.push_back({CalendarDate{2024, i % 12 + 1, i % 28 + 1}.addingDays(i % 5),
                      Money(-(i % 500) * 100 - (i * 7) % 100, CurrencyCode::eur())});
    return list;
  }();
  return made;
}

void readAndPlan(benchmark::State& state, const std::string& text) {
  const Uuid account = Uuid::random();
  std::int64_t candidates = 0;
  std::int64_t duplicates = 0;
  for (auto _ : state) {
    const ImportSource source = ImportSource::read(text, kToday);
    ImportPlan plan = source.plan(account, CurrencyCode::eur(), fingerprints(), kToday);
    candidates = static_cast<std::int64_t>(plan.candidates.size());
    duplicates = plan.duplicateCount();
    benchmark::DoNotOptimize(plan);
  }
  state.counters["candidates"] = static_cast<double>(candidates);
  state.counters["duplicates"] = static_cast<double>(duplicates);
}

void BM_ReadAndPlanOFX20k(benchmark::State& state) { readAndPlan(state, ofxText(20000)); }
BENCHMARK(BM_ReadAndPlanOFX20k)->Unit(benchmark::kMillisecond);

void BM_ReadAndPlanQIF20k(benchmark::State& state) { readAndPlan(state, qifText(20000)); }
BENCHMARK(BM_ReadAndPlanQIF20k)->Unit(benchmark::kMillisecond);

void BM_ReadAndPlanNorma43_20k(benchmark::State& state) { readAndPlan(state, norma43Text(20000)); }
BENCHMARK(BM_ReadAndPlanNorma43_20k)->Unit(benchmark::kMillisecond);

void BM_ReadAndPlanCSV20k(benchmark::State& state) { readAndPlan(state, csvText(20000)); }
BENCHMARK(BM_ReadAndPlanCSV20k)->Unit(benchmark::kMillisecond);

void BM_ReadAndPlanCSV100k(benchmark::State& state) { readAndPlan(state, csvText(100000)); }
BENCHMARK(BM_ReadAndPlanCSV100k)->Unit(benchmark::kMillisecond);

// The columns' menus change the mapping: the file is planned again in
// memory, never read again.
void BM_ReplanCSV20kAfterMappingChange(benchmark::State& state) {
  ImportSource source = ImportSource::read(csvText(20000), kToday);
  const Uuid account = Uuid::random();
  bool withMemo = false;
  for (auto _ : state) {
    withMemo = !withMemo;
    source.mapping.memoColumn = withMemo ? std::optional<std::int64_t>(3) : std::nullopt;
    benchmark::DoNotOptimize(source.plan(account, CurrencyCode::eur(), fingerprints(), kToday));
  }
}
BENCHMARK(BM_ReplanCSV20kAfterMappingChange)->Unit(benchmark::kMillisecond);

}  // namespace
