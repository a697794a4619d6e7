#include "app/support/late_answer.h"

#include <gtest/gtest.h>

#include <QPromise>
#include <QThread>
#include <QThreadPool>
#include <QWidget>
#include <memory>
#include <stdexcept>
#include <vector>

#include "app/support/thread_handoff.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"

namespace coffer {
namespace late_answer_test {
namespace {

using testing::waitFor;

// A future whose answer the test gives when it likes.
struct Pending {
  QPromise<int> promise;
  QFuture<int> future = promise.future();
  Pending() { promise.start(); }
  void answer(int value) {
    promise.addResult(value);
    promise.finish();
  }
};

TEST(LateAnswer, AnAnswerFromAWorkerRunsOnTheUserInterfaceThread) {
  QThreadPool pool;
  QWidget widget;
  QThread* ranOn = nullptr;
  int got = 0;
  QFuture<void> delivered = deliverTo(&widget, onPool(pool, [] { return 42; }), [&](int value) {
    ranOn = QThread::currentThread();
    got = value;
  });
  waitFor(delivered);
  EXPECT_EQ(got, 42);
  EXPECT_EQ(ranOn, qApp->thread());

  // A void answer, and a handler whose own future the delivery waits for.
  bool voidRan = false;
  waitFor(deliverTo(&widget, onPool(pool, [] {}), [&] { voidRan = true; }));
  EXPECT_TRUE(voidRan);
  Pending inner;
  bool handled = false;
  bool chained = false;
  QFuture<void> outer = deliverTo(&widget, QtFuture::makeReadyFuture(1), [&](int) {
    handled = true;
    return inner.future.then([&](int) { chained = true; });
  });
  ASSERT_TRUE(testing::spinUntil([&] { return handled; }));
  EXPECT_FALSE(outer.isFinished());
  inner.answer(0);
  waitFor(outer);
  EXPECT_TRUE(chained);
}

TEST(LateAnswer, AnAnswerToAReceiverDeletedMeanwhileRunsNothing) {
  // Deleted before its answer, as a sheet closed while its read runs; the
  // same for a handler that would chain another future.
  for (const bool chains : {false, true}) {
    Pending pending;
    auto widget = std::make_unique<QWidget>();
    int ran = 0;
    QFuture<void> delivered;
    if (chains) {
      delivered = deliverTo(widget.get(), pending.future, [&, w = widget.get()](int) {
        ++ran;
        w->setObjectName("touched");
        return QtFuture::makeReadyFuture();
      });
    } else {
      delivered = deliverTo(widget.get(), pending.future, [&, w = widget.get()](int) {
        ++ran;
        w->setObjectName("touched");
      });
    }
    widget.reset();
    pending.answer(7);
    waitFor(delivered);
    EXPECT_EQ(ran, 0) << "chains " << chains;
  }
}

TEST(LateAnswer, TheAnswerOfASupersededRunIsDropped) {
  QWidget widget;
  std::vector<int> shown;
  std::vector<std::unique_ptr<Pending>> runs;
  std::vector<QFuture<void>> deliveries;
  KeyedTask<int> task([&](const int&, RunTicket ticket) {
    runs.push_back(std::make_unique<Pending>());
    deliveries.push_back(deliverTo(&widget, runs.back()->future, std::move(ticket),
                                   [&](int value) { shown.push_back(value); }));
  });
  task.update(1);
  task.update(2);
  // The newer answer comes first; the older one, late, is dropped.
  runs[1]->answer(2);
  waitFor(deliveries[1]);
  runs[0]->answer(1);
  waitFor(deliveries[0]);
  EXPECT_EQ(shown, (std::vector<int>{2}));

  // A cancelled run's answer is dropped too.
  task.update(3);
  task.cancel();
  runs[2]->answer(3);
  waitFor(deliveries[2]);
  EXPECT_EQ(shown, (std::vector<int>{2}));
}

TEST(LateAnswer, AFailedFutureRunsNoHandlerAndPassesItsErrorOn) {
  QWidget widget;
  bool ran = false;
  QFuture<void> delivered = deliverTo(
      &widget,
      QtFuture::makeExceptionalFuture<int>(std::make_exception_ptr(std::runtime_error("x"))),
      [&](int) { ran = true; });
  waitFor(delivered);
  EXPECT_THROW(delivered.waitForFinished(), std::runtime_error);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace late_answer_test
}  // namespace coffer
