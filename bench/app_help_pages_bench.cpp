// The help screens from nothing to drawn once: the list of every topic (33
// rows, each with its symbol, title and summary) in its window's stack, and
// one topic's page, a short one and the longest, at the window's default
// width, in English and in Spanish.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QVBoxLayout>
#include <memory>

#include "app/help/help_topic_view.h"
#include "app/help/how_it_works_view.h"
#include "app/kit/sheet_frame.h"
#include "bench/screen_bench_main.h"
#include "core/help/help_topic.h"
#include "core/support/app_language.h"

namespace {

using namespace coffer;

void publishBenchLanguage(const benchmark::State& state) {
  publishLanguage(state.range(0) != 0 ? AppLanguage::spanish : AppLanguage::english);
}

// Shows `content` in a window of the default size and draws it once.
void drawInWindow(QWidget* content) {
  QWidget window;
  window.resize(1240, 820);
  window.setAttribute(Qt::WA_DontShowOnScreen);
  auto* column = new QVBoxLayout(&window);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(content);
  window.show();
  QApplication::processEvents();
  benchmark::DoNotOptimize(window.grab());
}

// The window alone, shown and drawn: the share of every figure below that
// is not the help's own.
void BM_EmptyWindow(benchmark::State& state) {
  for (auto _ : state) drawInWindow(new QWidget);
}
BENCHMARK(BM_EmptyWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HelpTopicList(benchmark::State& state) {
  publishBenchLanguage(state);
  for (auto _ : state) {
    auto* list = new HowItWorksView;
    auto* stack = new kit::SheetStack(list);
    stack->setTitle(HowItWorksView::title());
    drawInWindow(stack);
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(HelpTopic::catalogue().size()));
  publishLanguage(AppLanguage::english);
}
BENCHMARK(BM_HelpTopicList)
    ->ArgName("spanish")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_HelpTopicPage(benchmark::State& state) {
  publishBenchLanguage(state);
  const HelpTopic topic = *HelpTopic::topic(state.range(1) != 0 ? "currencies" : "language");
  for (auto _ : state) drawInWindow(new HelpTopicView(topic));
  publishLanguage(AppLanguage::english);
}
BENCHMARK(BM_HelpTopicPage)
    ->ArgNames({"spanish", "long"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The lookup every screen and the assistant go through, at the last topic.
void BM_HelpTopicLookup(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(HelpTopic::topic("updates"));
}
BENCHMARK(BM_HelpTopicLookup);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
