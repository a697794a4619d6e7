#include "core/ledger/ledger_observer.h"

#include <gtest/gtest.h>

#include <utility>

namespace coffer {
namespace {

TEST(LedgerObserverSubscription, EndsExactlyOnceWhateverHappensToIt) {
  int ended = 0;
  {
    LedgerObserver::Subscription a([&] { ++ended; });
    EXPECT_TRUE(a.isActive());
    LedgerObserver::Subscription b(std::move(a));
    EXPECT_FALSE(a.isActive());
    EXPECT_EQ(ended, 0);
    b.end();
    b.end();
    EXPECT_EQ(ended, 1);
  }
  EXPECT_EQ(ended, 1);

  int first = 0, second = 0;
  {
    LedgerObserver::Subscription s([&] { ++first; });
    s = LedgerObserver::Subscription([&] { ++second; });
    EXPECT_EQ(first, 1);  // replacing a subscription ends the old one
    EXPECT_EQ(second, 0);
  }
  EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace coffer
