// Amount figures of a screen full of labels: the formatted text cut into
// styled runs for 1,000 amounts (formatters cached per locale and
// currency), beside the plain formatted text; 1,000 figures made and laid
// out; and a page of them drawn.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <memory>
#include <vector>

#include "app/kit/amount_text.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"
#include "core/money/amount_text.h"

namespace {

using namespace coffer;
using namespace coffer::kit;

constexpr int kLabels = 1000;
const char* const kLocales[] = {"en_US", "es_ES"};

void BM_FormattedText(benchmark::State& state) {
  const auto amounts = bench::shownAmounts(kLabels);
  const char* locale = kLocales[state.range(0)];
  for (auto _ : state) {
    for (const Money& amount : amounts) benchmark::DoNotOptimize(formatted(amount, locale, true));
  }
  state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_FormattedText)->ArgName("es")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_AmountRuns(benchmark::State& state) {
  const auto amounts = bench::shownAmounts(kLabels);
  const char* locale = kLocales[state.range(0)];
  for (auto _ : state) {
    for (const Money& amount : amounts)
      benchmark::DoNotOptimize(coffer::AmountParts::runs(amount, locale, true));
  }
  state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_AmountRuns)->ArgName("es")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_StyledRuns(benchmark::State& state) {
  const auto amounts = bench::shownAmounts(kLabels);
  const QFont minor = TypeRamp::font(TypeRamp::Step::display);
  for (auto _ : state) {
    for (const Money& amount : amounts) {
      benchmark::DoNotOptimize(
          kit::AmountParts::styled(amount, false, minor, ColorToken::inkSecondary, "en_US"));
    }
  }
  state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_StyledRuns)->Unit(benchmark::kMillisecond);

// 1,000 figures of a size (0 band, 2 large, 3 medium) made in a page and
// laid out.
void BM_FiguresMade(benchmark::State& state) {
  const auto amounts = bench::shownAmounts(kLabels);
  const auto size = static_cast<AmountText::Size>(state.range(0));
  for (auto _ : state) {
    QWidget page;
    auto* grid = new QGridLayout(&page);
    for (int i = 0; i < kLabels; ++i)
      grid->addWidget(new AmountText(amounts[static_cast<std::size_t>(i)], size, true), i / 10,
                      i % 10);
    page.resize(1240, 20000);
    grid->activate();
  }
  state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_FiguresMade)->ArgName("size")->Arg(0)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// 1,000 figures of a size laid out in a page, each drawn into an image of
// its own size (the page's background left out).
void BM_FiguresDrawn(benchmark::State& state) {
  const auto amounts = bench::shownAmounts(kLabels);
  const auto size = static_cast<AmountText::Size>(state.range(0));
  QWidget page;
  auto* grid = new QGridLayout(&page);
  std::vector<AmountText*> figures;
  for (int i = 0; i < kLabels; ++i) {
    figures.push_back(new AmountText(amounts[static_cast<std::size_t>(i)], size, true));
    grid->addWidget(figures.back(), i / 10, i % 10);
  }
  page.resize(1240 * 2, 20000);
  page.setAttribute(Qt::WA_DontShowOnScreen);
  page.show();
  QApplication::processEvents();
  QImage image(figures.front()->sizeHint() * 2, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    for (AmountText* figure : figures) {
      QPainter painter(&image);
      figure->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
  }
  state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_FiguresDrawn)->ArgName("size")->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
