// The transaction editor's draft (app/editor/transaction_draft.h): one
// keystroke in a part of a 20-part split over 2,000 categories and the
// derived values every section reads after it (one snapshot per change);
// the same reads with no change between them; and following another
// currency with a 200-line staged receipt (bench/ledger_fixture.h).
//
// Measured (Release, shared machine; rough; medians of three runs):
//   BM_DraftKeystroke                    43 us  (105 us before the snapshot
//                                                read the spending once for
//                                                the items and the problem)
//   BM_DraftReadsWithoutChange           18 ns  (every read from the snapshot)
//   BM_FollowCurrencyWithStagedReceipt   52 us  (200 lines: the copy and the
//                                                exact rescaling of the
//                                                receipt, one follow)
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/drafts/transaction_draft.h"
#include "bench/ledger_fixture.h"
#include "core/money/amount_text.h"

namespace {

using namespace coffer;

constexpr int kCategories = 2000;
constexpr int kParts = 20;
constexpr int kAccounts = 25;

struct SplitDraft {
  std::vector<Uuid> categories = bench::generatedCategoryIDs(kCategories);
  std::vector<Uuid> accounts = bench::generatedCategoryIDs(kAccounts);
  TransactionDraft draft{CalendarDate{2026, 3, 15}, CurrencyCode::eur(), accounts.front()};

  SplitDraft() {
    AccountCurrencies currencies;
    for (const Uuid& account : accounts) currencies.emplace(account, CurrencyCode::eur());
    draft.setAccountCurrencies(currencies);
    draft.setAmountText("1000.00");
    draft.setSplit(true);
    std::vector<TransactionDraft::Part> parts;
    for (int i = 0; i < kParts; ++i) {
      parts.push_back({Uuid::timeOrdered(), std::nullopt,
                       categories[static_cast<std::size_t>(i * 97 % kCategories)], "50.00"});
    }
    draft.setParts(parts);
  }
};

// What the sections read after a change: the amount, the category totals,
// the remainder, the paying accounts, the main category, the items and the
// problem hint.
void readDerived(const TransactionDraft& draft) {
  benchmark::DoNotOptimize(draft.parsedAmount());
  benchmark::DoNotOptimize(draft.spending().size());
  benchmark::DoNotOptimize(draft.remainder());
  benchmark::DoNotOptimize(draft.accountShares().size());
  benchmark::DoNotOptimize(draft.mainCategoryID());
  benchmark::DoNotOptimize(draft.pendingItemsFit());
  benchmark::DoNotOptimize(draft.firstProblem());
}

void BM_DraftKeystroke(benchmark::State& state) {
  SplitDraft split;
  TransactionDraft::Part typed = split.draft.parts()[7];
  bool longer = false;
  for (auto _ : state) {
    typed.amountText = longer ? "50.00" : "50.0";
    longer = !longer;
    split.draft.setPart(typed);
    readDerived(split.draft);
  }
}
BENCHMARK(BM_DraftKeystroke)->Unit(benchmark::kMicrosecond);

void BM_DraftReadsWithoutChange(benchmark::State& state) {
  SplitDraft split;
  readDerived(split.draft);
  for (auto _ : state) readDerived(split.draft);
}
BENCHMARK(BM_DraftReadsWithoutChange);

void BM_FollowCurrencyWithStagedReceipt(benchmark::State& state) {
  const StagedReceipt staged = bench::generatedStagedReceipt(200, CurrencyCode::eur());
  TransactionDraft draft(CalendarDate{2026, 3, 15}, CurrencyCode::eur(), Uuid::timeOrdered());
  draft.setStaged(staged);
  draft.setCategoryID(Uuid::timeOrdered());
  draft.setAmountText(plainAmountText(*staged.papers[0].statedTotal, "en_US"));
  bool toDollars = true;
  for (auto _ : state) {
    draft.followCurrency(toDollars ? CurrencyCode::usd() : CurrencyCode::eur());
    toDollars = !toDollars;
  }
  if (draft.unfollowedCurrency()) state.SkipWithError("the draft did not follow");
}
BENCHMARK(BM_FollowCurrencyWithStagedReceipt)->Unit(benchmark::kMicrosecond);

}  // namespace
