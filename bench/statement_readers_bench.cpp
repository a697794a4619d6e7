// Statement readers on 20,000 records each, a CSV statement of 100,000 rows
// planned against 50,000 fingerprints of the account, and the first mapping
// of a card export of 100,000 rows chosen from its headers and values.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "services/importexport/csv_importer.h"
#include "services/importexport/csv_mapping.h"
#include "services/importexport/norma43_reader.h"
#include "services/importexport/ofx_reader.h"
#include "services/importexport/qif_reader.h"

namespace {

using namespace coffer;

// Shared by all four text builders and by BM_CSVRead20k, so the readers' times can be compared
// record for record.
constexpr int kRecords = 20000;

// Record 13 is posted on 20240214 with the amount -13.13 and the id F13. The month repeats every
// 12 records and the day every 28, and days stop at 28 so that each date exists in any month. The
// zone suffix on the date and the &amp; in the name give the parser more to do than plain fields
// would.
std::string ofxText() {
  std::string text =
      "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
      "<CURDEF>EUR\n<BANKTRANLIST>\n";
  char buffer[256];
  for (int i = 0; i < kRecords; ++i) {
    // snprintf cuts a text that does not fit without a word. The longest record here is about 140
    // characters, so a longer template must be checked against the buffer.
    std::snprintf(buffer, sizeof buffer,
                  "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>2024%02d%02d120000[-5:EST]\n"
                  "<TRNAMT>-%d.%02d\n<FITID>F%d\n<NAME>Shop &amp; Co %d\n<MEMO>Card %d\n"
                  "</STMTTRN>\n",
                  i % 12 + 1, i % 28 + 1, i % 500, i % 100, i, i % 300, i);
    text += buffer;
  }
  return text + "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
}

// Month and day are written without leading zeros and the year after an apostrophe: record 13
// starts D2/14'24. The ^ line ends each record.
std::string qifText() {
  std::string text = "!Type:Bank\n";
  char buffer[160];
  for (int i = 0; i < kRecords; ++i) {
    std::snprintf(buffer, sizeof buffer, "D%d/%d'24\nT-%d.%02d\nPShop %d\nMCard %d\nL[Food]\n^\n",
                  i % 12 + 1, i % 28 + 1, i % 500, i % 100, i % 300, i);
    text += buffer;
  }
  return text;
}

std::string norma43Text() {
  // Lines have a fixed width: resize fills a short one with blanks up to 80 characters, and would
  // also cut a longer one there.
  auto pad = [](std::string line) {
    line.resize(80, ' ');
    return line + "\r\n";
  };
  std::string text =
      pad("11210004180200051332240101241231200000000100000978"
          "3CUENTA NOMINA");
  char buffer[96];
  for (int i = 0; i < kRecords; ++i) {
    // The fields are found by position, so every number has a fixed width. For record 13 both
    // dates are 240214, the digit after 12345 is 2 (it alternates between 1 and 2) and the amount
    // is 13 in 14 digits.
    std::snprintf(buffer, sizeof buffer, "22    041824%02d%02d24%02d%02d12345%d%014d0000000000",
                  i % 12 + 1, i % 28 + 1, i % 12 + 1, i % 28 + 1, i % 2 + 1, i % 100000);
    text += pad(buffer);
    // The padded number makes the SHOP text 38 characters long after the 4-character prefix, so
    // CARD starts the second text of 38 and the two fill the 80 columns.
    std::snprintf(buffer, sizeof buffer, "2301SHOP %-33dCARD %d", i % 300, i);
    text += pad(buffer);
  }
  return text + pad("88");
}

void BM_OFXParse(benchmark::State& state) {
  // Built before the loop, so only the parsing is timed; the other readers do the same.
  const std::string text = ofxText();
  for (auto _ : state) benchmark::DoNotOptimize(OFXParser::parse(text));
}
BENCHMARK(BM_OFXParse)->Unit(benchmark::kMillisecond);

void BM_QIFParse(benchmark::State& state) {
  const std::string text = qifText();
  for (auto _ : state) benchmark::DoNotOptimize(QIFParser::parse(text));
}
BENCHMARK(BM_QIFParse)->Unit(benchmark::kMillisecond);

void BM_Norma43Parse(benchmark::State& state) {
  const std::string text = norma43Text();
  for (auto _ : state) benchmark::DoNotOptimize(Norma43Parser::parse(text));
}
BENCHMARK(BM_Norma43Parse)->Unit(benchmark::kMillisecond);

// The payee holds the separator inside quotes and the amount has a decimal comma. Row 13 is
// 14/02/2024;"Shop; 13";-13,13;card 13, which is four fields only if the quotes are honoured.
void BM_CSVRead20k(benchmark::State& state) {
  std::string text = "Fecha;Concepto;Importe;Notas\r\n";
  char buffer[96];
  for (int i = 0; i < kRecords; ++i) {
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/2024;\"Shop; %d\";-%d,%02d;card %d\r\n",
                  i % 28 + 1, i % 12 + 1, i % 300, i % 500, i % 100, i);
    text += buffer;
  }
  for (auto _ : state) benchmark::DoNotOptimize(CSVDocument::read(text));
}
BENCHMARK(BM_CSVRead20k)->Unit(benchmark::kMillisecond);

// 100,000 rows over four years against 50,000 fingerprints of similar
// amounts: about a third of the rows find a duplicate.
void BM_CSVPlan100kRowsAgainst50kFingerprints(benchmark::State& state) {
  // The rows are filled in directly, so reading CSV text is no part of this time.
  CSVDocument document;
  document.headers = {"Date", "Payee", "Amount"};
  document.rows.reserve(100000);
  char date[16], amount[16];
  for (int i = 0; i < 100000; ++i) {
    // Dates repeat every 84 rows and amounts every 900, so whole rows repeat every 6,300.
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", 2021 + i % 4, i % 12 + 1, i % 28 + 1);
    std::snprintf(amount, sizeof amount, "-%d.%02d", i % 900, i % 100);
    document.rows.push_back({date, "Shop " + std::to_string(i % 700), amount});
  }
  std::vector<ImportFingerprint> existing;
  existing.reserve(50000);
  for (int i = 0; i < 50000; ++i) {
    // The day shift and the different cents keep most fingerprints from equalling the row of the
    // same number. Number 13 is 2022-02-17 and -13.91 against the row's 2022-02-14 and -13.13,
    // while number 50 equals its row in date and amount.
    existing.push_back({CalendarDate{2021 + i % 4, i % 12 + 1, i % 28 + 1}.addingDays(i % 5),
                        Money(-(i % 900) * 100 - (i * 7) % 100, CurrencyCode::eur())});
  }
  ImportMapping mapping;
  // Columns count from zero.
  mapping.payeeColumn = 1;
  mapping.amountColumn = 2;
  std::int64_t duplicates = 0;
  for (auto _ : state) {
    // A fixed today, later than every row, keeps the plan the same whatever day the benchmark
    // runs.
    auto plan = CSVImporter::plan(document, mapping, Uuid{}, CurrencyCode::eur(), existing,
                                  CalendarDate{2026, 6, 1});
    duplicates = plan.duplicateCount();
    benchmark::DoNotOptimize(plan);
  }
  state.counters["duplicates"] = static_cast<double>(duplicates);
}
BENCHMARK(BM_CSVPlan100kRowsAgainst50kFingerprints)->Unit(benchmark::kMillisecond);

// Two date columns, a status, a payee, a category, an amount whose charges
// are positive and a fee: every value of every column is looked at.
void BM_CSVFirstMapping100kRows(benchmark::State& state) {
  CSVDocument document;
  document.headers = {"Transaction Date", "Posted Date", "Description", "Category",
                      "Status",           "Amount",      "Fee"};
  document.rows.reserve(100000);
  char date[16], posted[16], amount[16];
  for (int i = 0; i < 100000; ++i) {
    // Days above 12 occur only in second place, which shows that the month comes first. Both date
    // columns hold the same date in every row.
    std::snprintf(date, sizeof date, "%02d/%02d/%04d", i % 12 + 1, i % 28 + 1, 2021 + i % 4);
    std::snprintf(posted, sizeof posted, "%02d/%02d/%04d", i % 12 + 1, i % 28 + 1, 2021 + i % 4);
    // Every 50th row is a payment and the only kind with a minus sign: row 50 is -50.50, row 51 is
    // 51.51. That leaves 2,000 negative amounts among 100,000.
    const bool payment = i % 50 == 0;
    std::snprintf(amount, sizeof amount, "%s%d.%02d", payment ? "-" : "", i % 900, i % 100);
    document.rows.push_back({date, posted,
                             payment ? "PAYMENT THANK YOU" : "Shop " + std::to_string(i % 700),
                             "Shopping", i % 97 == 0 ? "Pending" : "Posted", amount, "0.00"});
  }
  bool charges = false;
  for (auto _ : state) {
    auto proposal = CSVMapping::propose(document, CalendarDate{2026, 6, 1});
    charges = proposal.mapping.chargesPositive;
    benchmark::DoNotOptimize(proposal);
  }
  // Reports how the sign was read, 1 when the last proposal took positive amounts as charges.
  state.counters["chargesPositive"] = charges ? 1 : 0;
}
BENCHMARK(BM_CSVFirstMapping100kRows)->Unit(benchmark::kMillisecond);

// A running balance that moves by the net beside the gross and its fee:
// the gross does not add up, so the balance judges every other reading of
// the amounts over every row before it settles on the net.
void BM_CSVFirstMapping100kRowsBesideABalance(benchmark::State& state) {
  CSVDocument document;
  document.headers = {"Date", "Description", "Amount", "Fee", "Net", "Balance"};
  document.rows.reserve(100000);
  // In cents; the sum grows past what 32 bits hold.
  std::int64_t balance = 0;
  const auto money = [](std::int64_t minor) {
    // The sign is written apart from the digits because dividing -35 by 100 gives 0 and would lose
    // it: -35 becomes -0.35, and 1005 becomes 10.05.
    return (minor < 0 ? "-" : "") + std::to_string(std::llabs(minor) / 100) + "." +
           (std::llabs(minor) % 100 < 10 ? "0" : "") + std::to_string(std::llabs(minor) % 100);
  };
  for (int i = 0; i < 100000; ++i) {
    // Every seventh row is negative and carries no fee; the others lose at least one cent to it,
    // so gross and net differ there. Row 1 has gross 1037, fee -35 and net 1002, which moves the
    // balance from -5000 to -3998.
    const std::int64_t gross = i % 7 == 0 ? -(5000 + i % 3000) : 1000 + (i * 37) % 90000;
    const std::int64_t fee = gross > 0 ? -(gross / 30 + 1) : 0;
    balance += gross + fee;
    // Eighty rows share a day and the dates never go back, so the balance runs from the oldest row
    // to the newest.
    document.rows.push_back({CalendarDate{2021, 1, 1}.addingDays(i / 80).isoString(),
                             "Sale " + std::to_string(i % 500), money(gross), money(fee),
                             money(gross + fee), money(balance)});
  }
  std::int64_t amountColumn = 0;
  for (auto _ : state) {
    auto proposal = CSVMapping::propose(document, CalendarDate{2026, 6, 1});
    // -1 stands for a proposal without an amount column; the net is column 4.
    amountColumn = proposal.mapping.amountColumn.value_or(-1);
    benchmark::DoNotOptimize(proposal);
  }
  state.counters["amountColumn"] = static_cast<double>(amountColumn);
}
BENCHMARK(BM_CSVFirstMapping100kRowsBesideABalance)->Unit(benchmark::kMillisecond);

}  // namespace
