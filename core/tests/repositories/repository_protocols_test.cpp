/*
 * Checks at compile time that the repository interfaces cannot be instantiated, and at run time
 * that a ledger subscription runs its end callback exactly once. The callbacks count their own
 * calls through captured references, so each expectation reads a counter after a move, an explicit
 * end, a replacement or a scope exit. The counters are declared outside the inner blocks because
 * the destructors at the closing brace still write to them.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "core/repositories/account_repository.h"
#include "core/repositories/attachment_repository.h"
#include "core/repositories/budget_repository.h"
#include "core/repositories/category_repository.h"
#include "core/repositories/currency_repository.h"
#include "core/ledger/ledger_observer.h"
#include "core/repositories/product_repository.h"
#include "core/repositories/reconciliation_repository.h"
#include "core/repositories/report_repository.h"
#include "core/repositories/rule_repository.h"
#include "core/repositories/transaction_repository.h"

namespace coffer {
namespace {

// Each type needs at least one pure virtual function left. Giving the last one a body makes the
// type instantiable and stops this file from compiling.
static_assert(std::is_abstract_v<AccountRepository> && std::is_abstract_v<AccountTypeRepository> &&
              std::is_abstract_v<AttachmentRepository> && std::is_abstract_v<BudgetRepository> &&
              std::is_abstract_v<CategoryTargetRepository> && std::is_abstract_v<CategoryRepository> &&
              std::is_abstract_v<PayeeRepository> && std::is_abstract_v<CurrencyRepository> &&
              std::is_abstract_v<FXRepository> && std::is_abstract_v<LedgerObserver> &&
              std::is_abstract_v<ProductRepository> && std::is_abstract_v<ReceiptKindRepository> &&
              std::is_abstract_v<ReceiptLineRepository> &&
              std::is_abstract_v<ReconciliationRepository> && std::is_abstract_v<ReportRepository> &&
              std::is_abstract_v<RuleRepository> && std::is_abstract_v<ScheduleRepository> &&
              std::is_abstract_v<SuggestionRepository> && std::is_abstract_v<TagRepository> &&
              std::is_abstract_v<TransactionRepository>);
// A copy would leave two owners of one end callback, so copying is ruled out. The noexcept move
// lets standard containers relocate subscriptions without needing a copy.
static_assert(!std::is_copy_constructible_v<LedgerObserver::Subscription> &&
              std::is_nothrow_move_constructible_v<LedgerObserver::Subscription>);

TEST(LedgerObserverSubscription, EndsExactlyOnceWhateverHappensToIt) {
  int ended = 0;
  {
    LedgerObserver::Subscription a([&] { ++ended; });
    EXPECT_TRUE(a.isActive());
    // The move hands the callback over without running it: a turns inactive and ended stays 0.
    LedgerObserver::Subscription b(std::move(a));
    EXPECT_FALSE(a.isActive());
    EXPECT_EQ(ended, 0);
    b.end();
    // The second call must do nothing, so ended is 1 and not 2.
    b.end();
    EXPECT_EQ(ended, 1);
  }
  // Both a and b have been destroyed by now. Neither the moved-from object nor the one already
  // ended may run the callback again.
  EXPECT_EQ(ended, 1);

  int first = 0, second = 0;
  {
    LedgerObserver::Subscription s([&] { ++first; });
    // The temporary dies at the end of this statement. Having been moved from, it must not run the
    // second callback, which waits for s to leave the block.
    s = LedgerObserver::Subscription([&] { ++second; });
    EXPECT_EQ(first, 1);  // replacing a subscription ends the old one
    EXPECT_EQ(second, 0);
  }
  EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace coffer
