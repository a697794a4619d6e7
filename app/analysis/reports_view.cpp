#include "app/analysis/reports_view.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "app/analysis/analysis_view.h"
#include "app/analysis/reports_product_section.h"
#include "app/importexport/excel_export_button.h"
#include "app/kit/card.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/layout_items.h"
#include "app/kit/segmented_choice.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "app/kit/unconvertible_notice.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/navigation/place_pages.h"
#include "app/reports/analysis_model.h"
#include "app/reports/cash_flow_chart.h"
#include "app/reports/forecast_section.h"
#include "app/reports/month_chart.h"
#include "app/reports/net_worth_chart.h"
#include "app/reports/period_stats.h"
#include "app/reports/report_workbooks.h"
#include "app/reports/reports_model.h"
#include "app/reports/sankey_chart.h"
#include "app/reports/spending_breakdowns.h"
#include "app/reports/week_comparison.h"
#include "app/support/late_answer.h"

namespace coffer {

namespace {

using kit::ColorToken;
using Step = kit::TypeRamp::Step;

// A row of sections, 16 points apart. The sections of a row of two fill its
// height, so that their last cards end on one line.
QHBoxLayout* sectionRow() {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(16);
  row->setAlignment(Qt::AlignTop);
  return row;
}

// A rounded square of a colour token, for a chart's legend.
class LegendSwatch final : public QWidget {
 public:
  explicit LegendSwatch(ColorToken token) : token_(token) { setFixedSize(10, 10); }
  ColorToken token() const noexcept { return token_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 2, 2);
    painter.fillPath(shape, kit::tokenColor(token_, kit::appearanceFor(this)));
  }

 private:
  ColorToken token_;
};

// What the cash flow's two bars stand for, in their colours, over the chart.
QWidget* withCashFlowLegend(QWidget* chart) {
  auto* holder = new QWidget;
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* legend = new QWidget;
  legend->setObjectName(QStringLiteral("cashFlowLegend"));
  auto* line = new QHBoxLayout(legend);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(6);
  const std::pair<const char*, ColorToken> keys[] = {{"Income", ColorToken::positive},
                                                     {"Spent", ColorToken::blue}};
  for (const auto& [key, token] : keys) {
    line->addWidget(new LegendSwatch(token), 0, Qt::AlignVCenter);
    line->addWidget(
        new kit::KitLabel(kit::interfaceText(key), Step::caption, ColorToken::inkSecondary));
    line->addSpacing(10);
  }
  line->addStretch(1);
  column->addWidget(legend);
  column->addWidget(chart, 1);
  return holder;
}

// A section label over a card holding `content` and its chart; beside a
// taller section the card grows with it, and the chart with the card from
// its own height up.
QWidget* titledCard(const QString& label, QWidget* content, MonthChart* chart,
                    kit::Density density) {
  chart->setFillsHeight(true);
  chart->setMinimumHeight(static_cast<int>(MonthChart::chartHeight(density)));
  auto* section = new QWidget;
  auto* column = new QVBoxLayout(section);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(new kit::SectionLabel(label));
  column->addWidget(new kit::Card(content, density), 1);
  return section;
}

void clearRow(QHBoxLayout* row) { kit::clearLayout(row); }

// The scroll's curve and length: the kit's reduced curve under reduced
// motion, else a critically damped spring of 0.42 s.
kit::Motion::Animation scrollMotion(bool reduceMotion) {
  if (reduceMotion) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment({0.2, 0}, {0, 1}, {1, 1});
    return kit::Motion::Animation::timing(curve, 0.18);
  }
  return kit::Motion::Animation::spring(0.42, 1);
}

}  // namespace

void addReportsPlace(PlacePages& pages) {
  pages.add(Destination::reports, [](const PageObjects& objects) -> QWidget* {
    if (objects.store == nullptr || objects.navigator == nullptr) return nullptr;
    return new ReportsView(*objects.store, *objects.navigator);
  });
}

std::optional<kit::HeroDelta> ReportsView::spendingDelta(std::optional<std::int64_t> change) {
  if (!change) return std::nullopt;
  const std::int64_t whole = *change / 100;
  return kit::HeroDelta{.text = PeriodStats::wholePercentText(whole < 0 ? -whole : whole),
                        .isUp = *change > 0,
                        .isFavorable = *change < 0,
                        .isNeutral = *change == 0};
}

QString ReportsView::exportFileName(DateRangePreset preset) {
  return QStringLiteral("Tallyfern \u00b7 ") + QString::fromStdString(title(preset));
}

ReportsView::ReportsView(CofferStore& store, Navigator& navigator, kit::Density density,
                         QWidget* parent)
    : QWidget(parent),
      store_(store),
      navigator_(navigator),
      density_(density),
      model_(std::make_unique<ReportsModel>(store)),
      scroll_(new QScrollArea(this)),
      scrollAnimation_(new QPropertyAnimation(this)) {
  setObjectName(QStringLiteral("reportsView"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* page = new QWidget;
  page->setAutoFillBackground(false);
  column_ = new QVBoxLayout(page);
  column_->setContentsMargins(kMargin, 8, kMargin, kMargin);
  column_->setSpacing(20);

  // Header.
  auto* header = new QHBoxLayout;
  header->setSpacing(16);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(8);
  auto* title = new kit::KitLabel(kit::interfaceText("Reports"), Step::hero, ColorToken::ink);
  title->setHeading(true);
  auto* subtitle = new kit::KitLabel(
      kit::interfaceText("How your money moves month by month, by category and by payee"),
      Step::callout, ColorToken::inkSecondary);
  subtitle->setWordWrap(true);
  titles->addWidget(title);
  titles->addWidget(subtitle);
  header->addLayout(titles, 1);
  header->addSpacing(16);
  // The picker has a line of its own: six periods and the two buttons do
  // not fit one line of the narrowest window in every language.
  auto* periodRow = new QHBoxLayout;
  periodRow->setContentsMargins(0, 0, 0, 0);
  QStringList periods;
  for (DateRangePreset preset : dateRangePresetAllCases)
    periods << QString::fromStdString(coffer::title(preset));
  picker_ = new kit::SegmentedChoice(kit::interfaceText("Period"), periods);
  picker_->setObjectName(QStringLiteral("ReportsPeriod"));
  connect(picker_, &kit::SegmentedChoice::chosen, this, [this](int index) {
    model_->setPreset(dateRangePresetAllCases[static_cast<std::size_t>(index)]);
  });
  periodRow->addWidget(picker_);
  periodRow->addStretch(1);
  export_ = new ExcelExportButton(exportFileName(model_->preset()),
                                  [this] { return reportsWorkbook(*model_, store_); });
  export_->setKind(kit::PillButton::Kind::glass);
  header->addWidget(export_, 0, Qt::AlignBottom);
  analyze_ =
      new kit::PillButton(kit::interfaceText("Analyze in depth"), kit::PillButton::Kind::ink);
  analyze_->setObjectName(QStringLiteral("ReportsAnalyze"));
  analyze_->setAccessibleName(analyze_->text());
  connect(analyze_, &QAbstractButton::clicked, this, &ReportsView::openAnalysis);
  header->addWidget(analyze_, 0, Qt::AlignBottom);
  auto* heading = new QVBoxLayout;
  heading->setSpacing(16);
  heading->addLayout(header);
  heading->addLayout(periodRow);
  column_->addLayout(heading);
  column_->addWidget(new ExcelExportNote(*export_, kit::ColorToken::caution));

  notice_ = new kit::UnconvertibleNotice;
  column_->addWidget(notice_);
  figuresRow_ = sectionRow();
  column_->addLayout(figuresRow_);
  weekSlot_ = new QWidget;
  auto* weekLayout = new QVBoxLayout(weekSlot_);
  weekLayout->setContentsMargins(0, 0, 0, 0);
  column_->addWidget(weekSlot_);
  flowsRow_ = sectionRow();
  column_->addLayout(flowsRow_);
  payeesRow_ = sectionRow();
  column_->addLayout(payeesRow_);
  products_ = new ReportsProductSection(store_, navigator_, *model_, density_);
  netWorthRow_ = sectionRow();
  column_->addLayout(netWorthRow_);
  forecast_ = new ForecastSection(store_, density_);
  column_->addWidget(forecast_);
  column_->addStretch(1);

  scroll_->setWidget(page);
  scroll_->viewport()->setAutoFillBackground(false);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll_);

  scrollAnimation_->setTargetObject(scroll_->verticalScrollBar());
  scrollAnimation_->setPropertyName("value");
  // A spring's curve may stop a fraction short: land on the target itself.
  connect(scrollAnimation_, &QAbstractAnimation::finished, this,
          [this] { scroll_->verticalScrollBar()->setValue(scrollAnimation_->endValue().toInt()); });

  connect(model_.get(), &ReportsModel::changed, this,
          [this](ReportsChange) { rebuildCall_.schedule(); });
  connect(&navigator_, &Navigator::pendingReportSectionChanged, this, [this] {
    if (isVisible()) takePendingSection();
  });
  connect(&navigator_, &Navigator::pendingReportPresetChanged, this, [this] {
    if (isVisible()) takePendingPreset();
  });
  connect(&navigator_, &Navigator::pendingReportsPageChanged, this, [this] {
    if (isVisible() && navigator_.pendingReportsPage())
      navigator_.setPendingReportsPage(std::nullopt);
  });
  rebuild();
}

ReportsView::~ReportsView() { delete analysisSheet_; }

void ReportsView::rebuild() {
  rebuildCall_.done();
  dirty_ = false;
  const ReportsModel& m = *model_;
  const bool hidden = kit::hidesAmounts(this);
  picker_->setChosenIndex(static_cast<int>(
      std::find(dateRangePresetAllCases.begin(), dateRangePresetAllCases.end(), m.preset()) -
      dateRangePresetAllCases.begin()));
  export_->setFileName(exportFileName(m.preset()));
  notice_->setCurrencies(m.unconvertible());

  clearRow(figuresRow_);
  stats_ = nullptr;
  const std::optional<std::int64_t> change = m.spendingChange();
  kit::HeroBalance::Options options;
  options.caption = change ? kit::interfaceText("vs the period before")
                           : kit::interfaceText("Nothing earlier to compare with yet");
  options.delta = spendingDelta(change);
  spent_ = new kit::HeroBalance(kit::interfaceText("Spent in this period"), m.spent(), options,
                                nullptr, nullptr, density_);
  spent_->setFixedWidth(kSpentWidth);
  figuresRow_->addWidget(spent_, 0, Qt::AlignTop);
  if (m.summary() && !m.summary()->isEmpty()) {
    stats_ = new PeriodStats(*m.summary(), density_);
    figuresRow_->addWidget(stats_, 1, Qt::AlignTop);
  } else {
    figuresRow_->addStretch(1);
  }

  delete week_;
  week_ = nullptr;
  if (m.preset() == DateRangePreset::lastWeek && m.weekly()) {
    week_ = new WeekComparisonSection(*m.weekly(), store_.today(), hidden);
    weekSlot_->layout()->addWidget(week_);
  }
  weekSlot_->setVisible(week_ != nullptr);

  const ShowTransactions show = [this](TransactionFilter filter) {
    navigator_.showTransactions(std::move(filter));
  };
  clearRow(flowsRow_);
  cashFlow_ = nullptr;
  if (!m.flow().empty()) {
    auto* chart = new CashFlowChart(m.flow(), QVariant(static_cast<int>(m.preset())), density_);
    // Without a movement the chart says so and there is nothing to tell apart.
    cashFlow_ = titledCard(kit::interfaceText("Income against spending"),
                           m.flowMoves() ? withCashFlowLegend(chart) : chart, chart, density_);
    flowsRow_->addWidget(cashFlow_, 1);
  }
  categories_ =
      new CategoryBreakdownSection(m.spending(), m.categoryTotal(), m.range(),
                                   QVariant(static_cast<int>(m.preset())), show, density_);
  flowsRow_->addWidget(categories_, 0);
  if (m.flow().empty()) flowsRow_->addStretch(1);

  // The product section stays: it follows the model itself.
  payeesRow_->removeWidget(products_);
  clearRow(payeesRow_);
  merchants_ = nullptr;
  if (!m.merchants().empty()) {
    merchants_ = new MerchantBreakdownSection(m.merchants(), m.range(), show, density_);
    payeesRow_->addWidget(merchants_, 1);
  }
  payeesRow_->addWidget(products_, 1);

  clearRow(netWorthRow_);
  netWorth_ = nullptr;
  sankey_ = nullptr;
  if (m.netWorth().size() >= 2) {
    auto* chart = new NetWorthChart(
        m.netWorth(), QVariant(static_cast<qulonglong>(m.netWorth().size())), density_);
    netWorth_ = titledCard(kit::interfaceText("Net worth, last 12 months"), chart, chart, density_);
    netWorthRow_->addWidget(netWorth_, 1);
  }
  if (m.flowDiagram() && m.flowDiagram()->trunk.minorUnits != 0) {
    sankey_ = new SankeySection(*m.flowDiagram(), QVariant(static_cast<int>(m.preset())), density_);
    netWorthRow_->addWidget(sankey_, 1);
  }
}

QWidget* ReportsView::anchor(ReportSection section) const {
  if (section == ReportSection::forecast) return forecast_;
  return model_->netWorth().size() >= 2 ? netWorth_ : nullptr;
}

void ReportsView::openAnalysis() {
  if (analysisSheet_) return;
  auto* view =
      new AnalysisView(std::make_unique<AnalysisModel>(store_), store_, &navigator_, density_);
  analysisSheet_ = new kit::SheetHost(view, window());
  analysisSheet_->sheetChromeForwarding(kit::hidesAmounts(this));
  connect(analysisSheet_, &QDialog::finished, analysisSheet_, &QObject::deleteLater);
  analysisSheet_->present();
}

void ReportsView::takePendingPreset() {
  const std::optional<DateRangePreset> preset = navigator_.pendingReportPreset();
  if (!preset) return;
  navigator_.setPendingReportPreset(std::nullopt);
  model_->setPreset(*preset);
}

void ReportsView::takePendingSection() {
  const std::optional<ReportSection> section = navigator_.pendingReportSection();
  if (!section) return;
  navigator_.setPendingReportSection(std::nullopt);
  if (anchor(*section) == nullptr) return;
  scrollTo(*section);
}

void ReportsView::scrollTo(ReportSection section) {
  // Once at once, and again after the sections above have settled.
  auto once = [this, section] {
    // The figures that arrived since are laid out first.
    if (dirty_) rebuild();
    QWidget* target = anchor(section);
    if (target == nullptr) return;
    scroll_->widget()->layout()->activate();
    const int y = target->mapTo(scroll_->widget(), QPoint(0, 0)).y();
    QScrollBar* bar = scroll_->verticalScrollBar();
    const int to = std::clamp(y, bar->minimum(), bar->maximum());
    const kit::Motion::Animation motion = scrollMotion(kit::currentLook().reduceMotion);
    scrollAnimation_->stop();
    scrollAnimation_->setStartValue(bar->value());
    scrollAnimation_->setEndValue(to);
    scrollAnimation_->setDuration(motion.milliseconds());
    scrollAnimation_->setEasingCurve(kit::Motion::easingCurve(motion));
    scrollAnimation_->start();
  };
  once();
  scrolling_ = true;
  QTimer::singleShot(kSecondScrollMilliseconds, this, [this, once] {
    once();
    scrolling_ = false;
  });
}

void ReportsView::clearPending() {
  if (navigator_.pendingReportSection()) navigator_.setPendingReportSection(std::nullopt);
  if (navigator_.pendingReportPreset()) navigator_.setPendingReportPreset(std::nullopt);
  if (navigator_.pendingReportsPage()) navigator_.setPendingReportsPage(std::nullopt);
}

void ReportsView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;
  if (navigator_.pendingReportsPage()) navigator_.setPendingReportsPage(std::nullopt);
  // Coming back to the place starts again on this month.
  if (left_ && !navigator_.pendingReportPreset()) model_->setPreset(DateRangePreset::thisMonth);
  left_ = false;
  const DateRangePreset before = model_->preset();
  takePendingPreset();
  const QFuture<void> loading = model_->preset() != before || model_->reloadTask().isRunning()
                                    ? model_->reloadTask()
                                    : model_->load();
  const std::uint64_t appearance = ++appearance_;
  deliverTo(this, loading, [this, appearance] {
    // A later appearance or a disappearance took over.
    if (appearance != appearance_ || !isVisible()) return;
    takePendingSection();
  });
}

void ReportsView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (event->spontaneous()) return;
  ++appearance_;
  left_ = true;
  clearPending();
}

}  // namespace coffer
