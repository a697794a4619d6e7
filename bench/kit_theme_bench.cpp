// The design kit's look: generating the palette and style sheet of a look,
// registering the bundled faces, and switching light and dark with windows
// open (the application re-polishes every widget of every window).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "app/kit/glass.h"
#include "app/kit/interface_fonts.h"
#include "app/kit/kit_label.h"
#include "app/kit/page_header.h"
#include "app/kit/theme.h"
#include "bench/screen_bench_main.h"

namespace {

using namespace coffer;
using namespace coffer::kit;

void BM_PaletteAndStyleSheet(benchmark::State& state) {
  const KitAppearance look{state.range(0) != 0 ? ColorScheme::dark : ColorScheme::light};
  for (auto _ : state) {
    QPalette palette = generatedPalette(look);
    QString sheet = generatedStyleSheet(look);
    benchmark::DoNotOptimize(palette);
    benchmark::DoNotOptimize(sheet);
  }
}
BENCHMARK(BM_PaletteAndStyleSheet)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Each iteration registers the five bundled faces afresh and removes them.
void BM_FontRegistration(benchmark::State& state) {
  const QStringList files = {QStringLiteral(":/kit/fonts/NotoSans-Regular.ttf"),
                             QStringLiteral(":/kit/fonts/NotoSans-Medium.ttf"),
                             QStringLiteral(":/kit/fonts/NotoSans-SemiBold.ttf"),
                             QStringLiteral(":/kit/fonts/NotoSans-Bold.ttf"),
                             QStringLiteral(":/kit/fonts/NotoSerifDisplay-Medium.ttf")};
  for (auto _ : state) {
    std::vector<int> ids;
    for (const QString& file : files) ids.push_back(QFontDatabase::addApplicationFont(file));
    state.PauseTiming();
    for (int id : ids) QFontDatabase::removeApplicationFont(id);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FontRegistration)->Unit(benchmark::kMillisecond)->Iterations(20);

// A window of the kit's pieces: a header, cards of labels, pills and fields.
std::unique_ptr<QWidget> kitWindow() {
  auto window = std::make_unique<QWidget>();
  new GlassGround(window.get());
  auto* column = new QVBoxLayout(window.get());
  auto* trailing = new PillButton(QStringLiteral("New"), PillButton::Kind::ink);
  column->addWidget(new PageHeader(QStringLiteral("Overview"), trailing));
  for (int row = 0; row < 3; ++row) {
    auto* cards = new QHBoxLayout;
    for (GlassTone tone : {GlassTone::clear, GlassTone::ink, GlassTone::highlight}) {
      auto* card = new GlassCard(tone, 16);
      auto* inside = new QVBoxLayout;
      inside->addWidget(
          new KitLabel(QStringLiteral("Groceries"), TypeRamp::Step::title3, ColorToken::ink));
      inside->addWidget(new KitLabel(QStringLiteral("This month"), TypeRamp::Step::caption,
                                     ColorToken::inkSecondary));
      inside->addWidget(
          new KitLabel(QStringLiteral("€412.08"), TypeRamp::Step::amountLarge, ColorToken::ink));
      inside->addWidget(new PillButton(QStringLiteral("Open"), PillButton::Kind::glass));
      inside->addWidget(new QLineEdit(QStringLiteral("Note")));
      card->setContentLayout(inside);
      cards->addWidget(card);
    }
    column->addLayout(cards);
  }
  window->resize(1240, 820);
  window->show();
  return window;
}

// Switching light and dark: palette, style sheet, re-polish and the
// resulting events, with `range(0)` windows open.
void BM_ThemeSwitch(benchmark::State& state) {
  ThemeController theme;
  theme.setChoice({AppAppearance::light});
  std::vector<std::unique_ptr<QWidget>> windows;
  for (int i = 0; i < state.range(0); ++i) windows.push_back(kitWindow());
  QApplication::processEvents();
  bool dark = false;
  for (auto _ : state) {
    dark = !dark;
    theme.setChoice({dark ? AppAppearance::dark : AppAppearance::light});
    QApplication::processEvents();
  }
  int widgets = 0;
  for (const auto& window : windows)
    widgets += 1 + static_cast<int>(window->findChildren<QWidget*>().size());
  state.counters["widgets"] = widgets;
}
BENCHMARK(BM_ThemeSwitch)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// Where a switch's time goes, with four windows open: the palette alone, the
// style sheet alone (its re-polish of every widget), and drawing the windows
// again afterwards.
void BM_ThemeSwitchParts(benchmark::State& state) {
  ThemeController theme;
  theme.setChoice({AppAppearance::light});
  std::vector<std::unique_ptr<QWidget>> windows;
  for (int i = 0; i < 4; ++i) windows.push_back(kitWindow());
  QApplication::processEvents();
  const QPalette palettes[] = {generatedPalette({ColorScheme::light}),
                               generatedPalette({ColorScheme::dark})};
  const QString sheets[] = {generatedStyleSheet({ColorScheme::light}),
                            generatedStyleSheet({ColorScheme::dark})};
  int look = 0;
  for (auto _ : state) {
    look = 1 - look;
    switch (state.range(0)) {
      case 0:
        QApplication::setPalette(palettes[look]);
        break;
      case 1:
        qApp->setStyleSheet(sheets[look]);
        break;
      case 2:
        for (const auto& window : windows) window->repaint();
        break;
    }
  }
}
BENCHMARK(BM_ThemeSwitchParts)
    ->ArgName("palette0_sheet1_paint2")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
