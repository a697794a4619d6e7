// The Ask window on the generated ten-year ledger (bench/ledger_fixture.h at
// full scale, 100,000 transactions).
//
// BM_WindowOpen: the window built and drawn once over a conversation of 0,
// 20 or 200 answered exchanges (their cards worded afresh), as reopening it
// does.
// BM_ExchangeInsertion: one more answered exchange taking its place at the
// end of a conversation of 200 and the list scrolled to it, drawn once.
// BM_ConversationScroll: a conversation of 200 scrolled by a screenful and
// drawn, walking from one end to the other and back.
// BM_FlowRelayout: 30 chips laid out again at a new width.
//
// Measured (shared machine under load, one run, so rough): the window opens
// over 200 exchanges in 17 ms (over 20 in 16 ms), only the rows on and near
// the screen being built; a new exchange with the scroll to it in 46 ms,
// most of it the answer's own road through the ledger; a screenful's scroll
// drawn in 9 ms; 30 chips relaid in 9 us.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLayout>
#include <QScrollBar>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/assistant/assistant_cards.h"
#include "app/assistant/assistant_view.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"

namespace {

using namespace coffer;

CofferStore& windowStore() {
  static CofferStore* store = [] {
    static std::unique_ptr<bench::Ledger> ledger = bench::buildLedger(10, 10);
    return bench::openedStore(*ledger);
  }();
  return *store;
}

const std::vector<std::string>& questions() {
  static const std::vector<std::string> list = {
      "How much did I spend this month?",       "How much money do I have?",
      "What bills are coming this week?",       "Where did I spend the most last year?",
      "What subscriptions do I have?",          "How much is left of my budget?",
      "Which day of the week do I spend most?", "What was my biggest expense this year?",
      "How much did I spend last month?",       "What is my net worth?",
  };
  return list;
}

// A conversation of `count` exchanges, asked and answered.
std::unique_ptr<AssistantModel> conversation(int count) {
  auto model = std::make_unique<AssistantModel>();
  for (int i = 0; i < count; ++i) {
    bench::settled(
        model->send(questions()[static_cast<std::size_t>(i) % questions().size()], windowStore()));
  }
  return model;
}

// The same conversation for every benchmark of that size.
AssistantModel& sharedConversation(int count) {
  static std::map<int, std::unique_ptr<AssistantModel>> made;
  auto& model = made[count];
  if (!model) model = conversation(count);
  return *model;
}

void draw(QWidget& window) {
  QApplication::processEvents();
  benchmark::DoNotOptimize(window.grab());
}

void BM_WindowOpen(benchmark::State& state) {
  windowStore();
  AssistantModel& model = sharedConversation(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    AssistantView view(model, windowStore(), {});
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(AssistantView::kMinimumWidth + 80, 760);
    view.show();
    draw(view);
  }
}
BENCHMARK(BM_WindowOpen)
    ->ArgName("exchanges")
    ->Arg(0)
    ->Arg(20)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ExchangeInsertion(benchmark::State& state) {
  // A conversation of its own: each run adds to it.
  const auto model = conversation(200);
  AssistantView view(*model, windowStore(), {});
  view.setAttribute(Qt::WA_DontShowOnScreen);
  view.resize(AssistantView::kMinimumWidth + 80, 760);
  view.show();
  draw(view);
  for (auto _ : state) {
    bench::settled(model->send(questions().front(), windowStore()));
    draw(view);
    // The scroll to the new question starts on the next turn.
    QApplication::processEvents();
    draw(view);
  }
}
BENCHMARK(BM_ExchangeInsertion)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConversationScroll(benchmark::State& state) {
  AssistantView view(sharedConversation(200), windowStore(), {});
  view.setAttribute(Qt::WA_DontShowOnScreen);
  view.resize(AssistantView::kMinimumWidth + 80, 760);
  view.show();
  draw(view);
  QScrollBar* bar = view.conversation()->verticalScrollBar();
  int step = bar->pageStep();
  for (auto _ : state) {
    if (bar->value() + step > bar->maximum() || bar->value() + step < 0) step = -step;
    bar->setValue(bar->value() + step);
    draw(view);
  }
}
BENCHMARK(BM_ConversationScroll)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FlowRelayout(benchmark::State& state) {
  std::vector<std::string> parts;
  for (int i = 0; i < 30; ++i) parts.push_back("Chip number " + std::to_string(i));
  AssistantChips chips(parts);
  chips.setAttribute(Qt::WA_DontShowOnScreen);
  chips.show();
  int width = 300;
  for (auto _ : state) {
    width = width == 300 ? 520 : 300;
    chips.layout()->setGeometry(QRect(0, 0, width, chips.layout()->heightForWidth(width)));
  }
}
BENCHMARK(BM_FlowRelayout)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
