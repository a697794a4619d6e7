/*
 * Lists the products with spending from the shared ReportsModel and opens more detail on them in
 * sheets. The list is made from scratch at construction and again whenever the model reports a
 * change of products. A row opens its product, while "See in Analyze" hands the same period to a
 * new AnalysisModel and shows it in an AnalysisView. One sheet of each kind can be open at a time,
 * and both are deleted with the section.
 */
#include "app/analysis/reports_product_section.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/analysis/analysis_view.h"
#include "app/kit/amount_text.h"
#include "app/kit/card.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/layout_items.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/type_ramp.h"
#include "app/navigation/navigator.h"
#include "app/receipts/product_detail_view.h"
#include "app/reports/reports_model.h"

namespace coffer {

ReportsProductSection::ReportsProductSection(CofferStore& store, Navigator& navigator,
                                             ReportsModel& model, kit::Density density,
                                             QWidget* parent)
    : QWidget(parent),
      store_(store),
      navigator_(navigator),
      model_(model),
      density_(density),
      holder_(new QWidget) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(new kit::SectionLabel(kit::interfaceText("Spending by product")));
  // rebuild() fetches this layout back from holder_ and casts it to QVBoxLayout without a check,
  // so its type has to stay the same in both places.
  auto* stack = new QVBoxLayout(holder_);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  // Beside a taller section the card reaches down with it, its rows on top.
  column->addWidget(new kit::Card(holder_, density), 1);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(12);
  analyze_ =
      new kit::PillButton(kit::interfaceText("See in Analyze"), kit::PillButton::Kind::glass);
  analyze_->setObjectName("ProductsSeeInAnalyze");
  connect(analyze_, &QAbstractButton::clicked, this, &ReportsProductSection::openAnalysis);
  productList_ =
      new kit::PillButton(kit::interfaceText("Product list"), kit::PillButton::Kind::glass);
  productList_->setObjectName("ProductsList");
  connect(productList_, &QAbstractButton::clicked, this,
          [this] { navigator_.show(Destination::products); });
  buttons->addWidget(analyze_);
  buttons->addWidget(productList_);
  buttons->addStretch(1);
  column->addLayout(buttons);

  // Other changes of the model are ignored here. The period needs no handling either, since
  // analysisPreset() reads it when the button is clicked.
  connect(&model_, &ReportsModel::changed, this, [this](ReportsChange change) {
    if (change == ReportsChange::products) rebuild();
  });
  rebuild();
}

// The sheets are hosted by the window and not by this section, so they are deleted here
// explicitly.
ReportsProductSection::~ReportsProductSection() {
  delete productSheet_;
  delete analysisSheet_;
}

// A count of 1 gives "Bought once" and 3 gives "Bought 3 times"; 0 takes the plural form as well.
QString ReportsProductSection::purchasesText(std::int64_t count) {
  if (count == 1) return kit::interfaceText("Bought once");
  return kit::interfaceText("Bought {count} times", {{"count", count}});
}

// Describes this section as a question for Analyze: receipt lines grouped by product, showing
// totals, with the dates running from the first to the last day of the model's current range. The
// filter's other fields keep their defaults.
AnalysisPreset ReportsProductSection::analysisPreset() const {
  const ReportPeriod range = model_.range();
  TransactionFilter filter;
  filter.dates = DateWindow::between(range.first, range.last);
  return {.universe = StatisticsUniverse::lines,
          .dimension = GroupDimension::product,
          .statistic = GroupStatistic::total,
          .filter = std::move(filter)};
}

// The old row widgets go with the layout's contents, so rows_ and empty_ are reset at once to
// leave no pointers to them.
void ReportsProductSection::rebuild() {
  auto* stack = static_cast<QVBoxLayout*>(holder_->layout());
  kit::clearLayout(stack);
  rows_.clear();
  empty_ = nullptr;
  const std::vector<ProductSpend>& products = model_.products();
  // Without products there is nothing to analyze, so that button is hidden; "Product list" stays.
  // The early return below leaves rows_ empty and empty_ set, and with products it is the other
  // way round.
  analyze_->setVisible(!products.empty());
  if (products.empty()) {
    empty_ = new kit::KitLabel(kit::interfaceText("Scan a receipt and each item appears here as "
                                                  "a product, with its price over time."),
                               kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
    empty_->setWordWrap(true);
    stack->addWidget(empty_);
    stack->addStretch(1);
    return;
  }
  const bool compact = density_ == kit::Density::compact;
  // Rounded up to whole pixels below, so 61.2 becomes a minimum height of 62 and the compact 36
  // stays 36.
  const double height = compact ? 36 : 61.2;
  // Takes the first products in the model's order, at most kListedProducts of them; a shorter list
  // is shown whole.
  const std::size_t listed = std::min(products.size(), kListedProducts);
  for (std::size_t i = 0; i < listed; ++i) {
    const ProductSpend& spend = products[i];
    auto* row = new kit::RowButton;
    row->setObjectName(QString::fromStdString("ProductSpend-" + spend.product.id.uuidString()));
    row->setMinimumHeight(static_cast<int>(std::ceil(height)));
    auto* line = new QHBoxLayout(row);
    // The card's padding stands for the row's own side space here.
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    auto* name = new kit::KitLabel(QString::fromStdString(spend.product.name),
                                   kit::TypeRamp::Step::body, kit::ColorToken::ink);
    name->setElided(true);
    auto* count = new kit::KitLabel(purchasesText(spend.row.count()), kit::TypeRamp::Step::caption,
                                    kit::ColorToken::inkSecondary);
    texts->addWidget(name);
    texts->addWidget(count);
    line->addLayout(texts, 1);
    line->addSpacing(8);
    line->addWidget(new kit::AmountText(spend.row.total.value, kit::AmountText::Size::small), 0,
                    Qt::AlignVCenter);
    // Gives the row one spoken name made of both texts, for example "Milk, Bought 3 times".
    row->setAccessibleName(name->text() + QStringLiteral(", ") + count->text());
    // The product is copied into the lambda. spend refers into the model's vector, whose contents
    // may have changed by the time the row is clicked.
    connect(row, &QAbstractButton::clicked, this,
            [this, product = spend.product] { openProduct(product); });
    stack->addWidget(row);
    rows_.push_back(row);
  }
  // Takes up the spare height of a stretched card, which the layout would otherwise share out
  // among the rows.
  stack->addStretch(1);
}

// A click while a product sheet is still there is ignored, so sheets do not pile up. Whether
// amounts are hidden is asked of this section and forwarded, because the sheet hangs from the
// window.
void ReportsProductSection::openProduct(const Product& product) {
  if (productSheet_) return;
  auto* detail = new ProductDetailView(store_, {}, false, product, &navigator_);
  productSheet_ = new kit::SheetHost(detail, window());
  productSheet_->sheetChromeForwarding(kit::hidesAmounts(this));
  productSheet_->present();
}

// The sheet gets a model of its own, so choices made there do not alter the reports.
void ReportsProductSection::openAnalysis() {
  if (analysisSheet_) return;
  auto model = std::make_unique<AnalysisModel>(store_);
  const AnalysisPreset preset = analysisPreset();
  // The order matters: the dimensions on offer depend on the universe, and the statistics on both,
  // so each choice is set after those it depends on.
  model->setUniverse(preset.universe);
  model->setDimension(preset.dimension);
  model->setStatistic(preset.statistic);
  model->setFilter(preset.filter);
  // Ownership of the model passes to the view, which runs the question when it is first shown.
  auto* view = new AnalysisView(std::move(model), store_, &navigator_, density_);
  analysisSheet_ = new kit::SheetHost(view, window());
  analysisSheet_->sheetChromeForwarding(kit::hidesAmounts(this));
  analysisSheet_->present();
}

}  // namespace coffer
