#include "app/support/thread_handoff.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QException>
#include <QObject>
#include <QThread>
#include <QThreadPool>
#include <QUnhandledException>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/support/while_alive.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"

namespace coffer {
namespace thread_handoff_test {
namespace {

using testing::waitFor;

// Plain fields on purpose: only the hand-offs order them, so the sanitizer
// build reports a race should a hand-off not tell it.
struct Shared {
  std::vector<std::string> sent;
  std::string written;
  QThread* workedOn = nullptr;
};

// A pool whose one worker already runs, so starting work wakes it rather
// than creating it (which would order everything before on its own).
struct WarmPool {
  QThreadPool pool;
  WarmPool() {
    pool.setMaxThreadCount(1);
    pool.setExpiryTimeout(-1);
    waitFor(onPool(pool, [] {}));
  }
};

class ThreadHandoff : public ::testing::Test {
 protected:
  WarmPool warm;
  QThreadPool& pool = warm.pool;
};

TEST_F(ThreadHandoff, PoolWorkSeesWhatItsSenderWroteAndItsAnswerLandsOnTheUserInterfaceThread) {
  auto shared = std::make_shared<Shared>();
  shared->sent = {"rent", "groceries"};
  QThread* continuedOn = nullptr;
  QFuture<std::size_t> counted = onPool(pool, [raw = shared.get()] {
    raw->workedOn = QThread::currentThread();
    raw->written = raw->sent.front() + " paid";
    return raw->sent.size();
  });
  // Without a context: it runs where the future finishes.
  QFuture<std::string> read = counted.then([&continuedOn, raw = shared.get()](std::size_t count) {
    continuedOn = QThread::currentThread();
    return raw->written + " of " + std::to_string(count);
  });
  EXPECT_EQ(waitFor(read), "rent paid of 2");
  EXPECT_EQ(continuedOn, qApp->thread());
  EXPECT_NE(shared->workedOn, nullptr);
  EXPECT_NE(shared->workedOn, qApp->thread());

  // Work that gives nothing, and a guarded step after it.
  bool stepped = false;
  QObject owner;
  waitFor(onPool(pool, [raw = shared.get()] {
            raw->written = "again";
          }).then(uiThread(), whileAlive(&owner, [&stepped, raw = shared.get()] {
                    stepped = raw->written == "again";
                  })));
  EXPECT_TRUE(stepped);
}

struct OwnError : QException {
  void raise() const override { throw *this; }
  OwnError* clone() const override { return new OwnError(*this); }
};

TEST_F(ThreadHandoff, WhatPoolWorkThrowsIsCarriedAsQtConcurrentCarriesIt) {
  QFuture<int> failed = onPool(pool, []() -> int { throw std::runtime_error("disk gone"); });
  ASSERT_TRUE(testing::spinUntil([&] { return failed.isFinished(); }));
  try {
    failed.waitForFinished();
    ADD_FAILURE() << "the future carried no error";
  } catch (const QUnhandledException& wrapped) {
    EXPECT_THROW(std::rethrow_exception(wrapped.exception()), std::runtime_error);
  }

  QFuture<void> own = onPool(pool, [] { throw OwnError(); });
  waitFor(own);
  EXPECT_THROW(own.waitForFinished(), OwnError);
}

TEST_F(ThreadHandoff, AFutureCancelledBeforeItsWorkStartsSkipsIt) {
  bool ran = false;
  testing::PoolHold hold(pool);
  QFuture<void> skipped = onPool(pool, [&ran] { ran = true; });
  skipped.cancel();
  hold.release();
  waitFor(skipped);
  EXPECT_TRUE(skipped.isCanceled());
  EXPECT_FALSE(ran);
}

TEST_F(ThreadHandoff, AQueuedCallRunsOnItsReceiversThreadUnlessTheReceiverWentFirst) {
  auto shared = std::make_shared<Shared>();
  QObject receiver;
  QThread* calledOn = nullptr;
  std::string seen;
  startOnPool(pool, [&, raw = shared.get()] {
    raw->written = "from the worker";
    postTo(&receiver, [&, raw] {
      calledOn = QThread::currentThread();
      seen = raw->written;
    });
  });
  ASSERT_TRUE(testing::spinUntil([&] { return calledOn != nullptr; }));
  EXPECT_EQ(calledOn, qApp->thread());
  EXPECT_EQ(seen, "from the worker");

  bool ran = false;
  auto gone = std::make_unique<QObject>();
  postTo(gone.get(), [&ran] { ran = true; });
  gone.reset();
  // A call queued after it to a receiver that stays has run, so the dropped
  // one would have too.
  bool after = false;
  postTo(&receiver, [&after] { after = true; });
  ASSERT_TRUE(testing::spinUntil([&] { return after; }));
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace thread_handoff_test
}  // namespace coffer
