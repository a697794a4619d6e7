/*
 * Tests the two halves of ledger observation: a Subscription that runs its end callback once, and
 * a LedgerChangeStream that consumes what a LedgerChangeChannel sends. Signals queue in the
 * channel, and an end or failure becomes visible after the queued signals are taken. The wake-up
 * callback tells an idle consumer to look again.
 */
#include "core/ledger/ledger_observer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>

namespace coffer {
namespace ledger_observer_test {
namespace {

TEST(LedgerObserverSubscription, EndsExactlyOnceWhateverHappensToIt) {
  int ended = 0;
  {
    LedgerObserver::Subscription a([&] { ++ended; });
    EXPECT_TRUE(a.isActive());
    LedgerObserver::Subscription b(std::move(a));
    // The moved-from object must be inactive, or its destructor would count a second end.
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

struct StreamUnderTest {
  std::shared_ptr<LedgerChangeChannel> channel = std::make_shared<LedgerChangeChannel>();
  int cancelled = 0;
  // Keep this member last: it needs channel at construction, and its callback increments
  // cancelled, which must still exist when the stream is destroyed.
  LedgerChangeStream stream{channel, LedgerObserver::Subscription([this] { ++cancelled; })};
};

TEST(LedgerChangeStream, AFailureComesAfterTheSignalsSentBeforeIt) {
  StreamUnderTest s;
  s.channel->send();
  s.channel->send();
  s.channel->fail(std::make_exception_ptr(std::runtime_error("observation failed")));
  s.channel->send();  // after the end: dropped
  EXPECT_FALSE(s.stream.isDone());
  EXPECT_TRUE(s.stream.next());
  // Two signals were sent and next took one, so the burst holds the remaining one.
  EXPECT_EQ(s.stream.nextBurst(), 1u);
  EXPECT_TRUE(s.stream.isDone());
  EXPECT_THROW(s.stream.next(), std::runtime_error);
  EXPECT_THROW(s.stream.next(std::chrono::milliseconds(0)), std::runtime_error);
  EXPECT_NE(s.stream.failure(), nullptr);
}

TEST(LedgerChangeStream, WakesOncePerIdleStretchAndOnTheEnd) {
  StreamUnderTest s;
  int wakeUps = 0;
  s.stream.setWakeUp([&] { ++wakeUps; });
  EXPECT_EQ(wakeUps, 0);
  s.channel->send();
  s.channel->send();
  // The second send finds a signal already pending and does not wake again; taking the pending
  // ones re-arms it.
  EXPECT_EQ(wakeUps, 1);
  EXPECT_EQ(s.stream.takePending(), 2u);
  s.channel->send();
  EXPECT_EQ(wakeUps, 2);
  s.channel->finish();
  EXPECT_EQ(wakeUps, 3);
  EXPECT_EQ(s.stream.takePending(), 1u);
  EXPECT_FALSE(s.stream.next());  // an orderly end
  EXPECT_EQ(s.stream.failure(), nullptr);
}

TEST(LedgerChangeStream, CancellingEndsTheObservationOnceAndReleasesAWaitingConsumer) {
  StreamUnderTest s;
  bool woken = false;
  s.stream.setWakeUp([&] { woken = true; });
  // Zero signals is how the waiting consumer learns that the stream was cancelled.
  std::thread consumer([&] { EXPECT_EQ(s.stream.nextBurst(), 0u); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  s.stream.cancel();
  consumer.join();
  s.stream.cancel();
  EXPECT_EQ(s.cancelled, 1);
  EXPECT_FALSE(woken);  // the consumer that cancels is not woken for it
  s.channel->send();
  EXPECT_EQ(s.stream.takePending(), 0u);

  StreamUnderTest moved;
  LedgerChangeStream taken = std::move(moved.stream);
  EXPECT_TRUE(moved.stream.isDone());
  moved.channel->send();
  // The channel now feeds the new owner; the moved-from stream reports itself done.
  EXPECT_EQ(taken.takePending(), 1u);
}

}  // namespace
}  // namespace ledger_observer_test
}  // namespace coffer
