/*
 * Builds the Analyze sheet around one AnalysisModel and keeps its widgets in step with it. The
 * menus and the filter sheet write a choice into the model, the model emits changed, and the
 * handler reads everything back from the model, so no widget holds a choice of its own. A change
 * of universe, dimension or statistic also makes the two grouping menus again before the redraw.
 * The question is first run when the sheet is first shown, not when it is constructed. Several
 * widgets and sheets keep references to the model, which makes the order of destruction matter.
 */
#include "app/analysis/analysis_view.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <string>
#include <utility>

#include "app/importexport/excel_export_button.h"
#include "app/kit/card.h"
#include "app/kit/choice_menu.h"
#include "app/kit/glass.h"
#include "app/kit/hero_balance.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/layout_items.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/text_field_alert.h"
#include "app/kit/type_ramp.h"
#include "app/kit/unconvertible_notice.h"
#include "app/ledger/ledger_filter_view.h"
#include "app/navigation/navigator.h"
#include "app/reports/analysis_model.h"
#include "app/reports/analysis_results_section.h"
#include "app/reports/analysis_saved_views.h"
#include "app/reports/analysis_vocabulary.h"
#include "app/reports/report_workbooks.h"
#include "core/reports/grouped_query.h"

namespace coffer {

namespace {

// Puts a label and its control on one line. The label has the stretch and so takes the spare
// width, while the control keeps its own width at the right edge. The row becomes the parent of
// both through its layout.
QWidget* labelledRow(kit::KitLabel* label, QWidget* control) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(12);
  line->addWidget(label, 1);
  line->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
  return row;
}

kit::KitLabel* rowLabel(const char* key) {
  return new kit::KitLabel(kit::interfaceText(key), kit::TypeRamp::Step::body,
                           kit::ColorToken::ink);
}

// Builds the export's file name from the universe alone, so refresh() has to set it again when the
// universe changes.
QString exportName(StatisticsUniverse universe) {
  return QStringLiteral("Tallyfern · ") + QString::fromStdString(label(universe));
}

}  // namespace

AnalysisView::AnalysisView(std::unique_ptr<AnalysisModel> model, CofferStore& store,
                           Navigator* navigator, kit::Density density, QWidget* parent)
    : QWidget(parent),
      model_(std::move(model)),
      store_(store),
      navigator_(navigator),
      density_(density) {
  // The compact density has the wider margin but the tighter spacing: 24 and 16, against 20 and 28
  // otherwise. The bottom margin adds 64 to the inset, giving 88 or 84.
  setObjectName("AnalysisView");
  const bool compact = density == kit::Density::compact;
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  const int inset = compact ? 24 : 20;
  column->setContentsMargins(inset, inset, inset, inset + 64);
  column->setSpacing(compact ? 16 : 28);

  subtitle_ = new kit::KitLabel(kit::interfaceText("Ask your own question of your figures."),
                                kit::TypeRamp::Step::callout, kit::ColorToken::inkSecondary);
  subtitle_->setWordWrap(true);
  column->addWidget(subtitle_);

  // The lambdas below capture m by reference. As m is itself a reference, they reach the model and
  // not a local of this constructor, and stay valid for as long as model_ lives.
  AnalysisModel& m = *model_;
  universeMenu_ = kit::choiceMenu<StatisticsUniverse>(
      QStringLiteral("What to look at"),
      {[&m] { return m.universe(); }, [&m](StatisticsUniverse u) { m.setUniverse(u); }},
      std::vector<StatisticsUniverse>(statisticsUniverseAllCases.begin(),
                                      statisticsUniverseAllCases.end()),
      [](const StatisticsUniverse& u) { return QString::fromStdString(label(u)); }, {}, false);
  universeMenu_->setObjectName("AnalysisUniverseMenu");
  column->addWidget(
      new kit::Card(labelledRow(rowLabel("What to look at"), universeMenu_), density));

  // The holder stays in its card for the life of the screen; buildGroupingMenus() replaces just
  // the rows inside it.
  groupingHolder_ = new QWidget;
  groupingRows_ = new QVBoxLayout(groupingHolder_);
  groupingRows_->setContentsMargins(0, 0, 0, 0);
  groupingRows_->setSpacing(12);
  column->addWidget(new kit::Card(groupingHolder_, density));
  // Has to come after universeMenu_ and groupingRows_ are set, since it refreshes the one and
  // refills the other.
  buildGroupingMenus();

  notice_ = new kit::UnconvertibleNotice(m.unconvertible());
  column->addWidget(notice_);

  // Without a navigator the first callback drops the filter and opens nothing; the second closes
  // this sheet either way.
  results_ = new AnalysisResultsSection(
      m,
      [this](TransactionFilter filter) {
        if (navigator_ != nullptr) navigator_->showTransactions(std::move(filter));
      },
      [this] { kit::dismissSheet(this); }, density);
  column->addWidget(results_);
  empty_ = new kit::Card(
      new kit::EmptyState("circle.grid.2x2", kit::interfaceText("Nothing to show"),
                          kit::interfaceText("No transactions match these choices. Change the "
                                             "filter or what you group by.")),
      density);
  empty_->setObjectName("AnalysisEmpty");
  column->addWidget(empty_);
  column->addStretch(1);

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setWidget(content);
  kit::sheetBackground(content);

  stack_ = new kit::SheetStack(scroll, this);
  stack_->setTitle(kit::interfaceText("Analyze"));
  done_ = new kit::PillButton(kit::interfaceText("Done"), kit::PillButton::Kind::ink);
  done_->setObjectName("AnalysisDone");
  connect(done_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  stack_->addToolbarItem(done_, kit::ToolbarPlacement::cancellation);
  views_ = new SavedViewsMenu(m);
  connect(views_, &SavedViewsMenu::namingRequested, this, &AnalysisView::startNaming);
  connect(views_, &SavedViewsMenu::managingRequested, this, &AnalysisView::openSavedViews);
  stack_->addToolbarItem(views_, kit::ToolbarPlacement::primary);
  // The workbook is made from the model at the time the callback runs, so it follows the choices
  // made since the button was built.
  export_ =
      new ExcelExportButton(exportName(m.universe()), [this] { return analysisWorkbook(*model_); });
  stack_->addToolbarItem(export_, kit::ToolbarPlacement::primary);
  // The note needs export_, which exists only now, so it is inserted afterwards: index 1 puts it
  // between the subtitle at 0 and the card of the universe menu.
  column->insertWidget(1, new ExcelExportNote(*export_, kit::ColorToken::caution));
  filter_ = new kit::PillButton(kit::interfaceText("Filter"), kit::PillButton::Kind::glass);
  filter_->setObjectName("AnalysisFilter");
  connect(filter_, &QAbstractButton::clicked, this, &AnalysisView::openFilter);
  stack_->addToolbarItem(filter_, kit::ToolbarPlacement::primary);

  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, kMinimumWidth, kMinimumHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);

  // The grouping menus depend on the first three kinds of change, and a menu made again shows the
  // model's current choice. Other changes, such as a new filter, leave the menus alone and just
  // redraw. The menus come first so that refresh() ends with the whole screen matching the model.
  connect(&m, &AnalysisModel::changed, this, [this](AnalysisChange change) {
    switch (change) {
      case AnalysisChange::universe:
      case AnalysisChange::dimension:
      case AnalysisChange::statistic:
        buildGroupingMenus();
        break;
      default:
        break;
    }
    refresh();
  });
  // Sets the first state by hand, because the handler above runs only on later changes.
  refresh();
}

// C++ destroys the members, model_ among them, before the QWidget base deletes its children. Those
// children hold callbacks into the model, so they are deleted here while it still exists.
// Rejecting the dialogs first closes them without the accepted signal, so an unfinished name is
// not saved.
AnalysisView::~AnalysisView() {
  if (namingAlert_) namingAlert_->reject();
  if (filterSheet_) filterSheet_->reject();
  if (savedViewsSheet_) savedViewsSheet_->reject();
  // What reads the model goes before it.
  qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  // These are QPointers: a dialog that went with the children above now reads as null, and
  // deleting null does nothing. One that was not a direct child is deleted here.
  delete namingAlert_;
  delete filterSheet_;
  delete savedViewsSheet_;
}

// Both results are string literals, so the caller has nothing to free.
const char* AnalysisView::filterSymbol() const {
  return model_->filter().isEmpty() ? "line.3.horizontal.decrease.circle"
                                    : "line.3.horizontal.decrease.circle.fill";
}

// Replaces dimensionMenu_, statisticMenu_ and dimensionLabel_ with new widgets on each call, so a
// pointer taken from their accessors must not be kept across a change of the model.
void AnalysisView::buildGroupingMenus() {
  // The options follow the universe (and the dimension): the menus are made
  // again over what the catalogue offers now.
  kit::clearLayout(groupingRows_);
  AnalysisModel& m = *model_;
  // A universe without a basis is grouped afresh; one that has a basis is split further. Only the
  // visible label differs, as the menu's own title stays "Group by" in both cases.
  const bool base = !basis(m.universe()).has_value();
  dimensionLabel_ = rowLabel(base ? "Group by" : "Split by");
  dimensionLabel_->setObjectName("AnalysisDimensionLabel");
  dimensionMenu_ = kit::choiceMenu<GroupDimension>(
      QStringLiteral("Group by"),
      {[&m] { return m.dimension(); }, [&m](GroupDimension d) { m.setDimension(d); }},
      GroupingCatalogue::dimensions(m.universe()),
      [](const GroupDimension& d) { return QString::fromStdString(label(d)); }, {}, false);
  dimensionMenu_->setObjectName("AnalysisDimensionMenu");
  groupingRows_->addWidget(labelledRow(dimensionLabel_, dimensionMenu_));
  // The statistics offered depend on both the universe and the dimension, which is why a change of
  // dimension alone also leads here.
  statisticMenu_ = kit::choiceMenu<GroupStatistic>(
      QStringLiteral("Show"),
      {[&m] { return m.statistic(); }, [&m](GroupStatistic s) { m.setStatistic(s); }},
      GroupingCatalogue::statistics(m.universe(), m.dimension()),
      [](const GroupStatistic& s) { return QString::fromStdString(label(s)); }, {}, false);
  statisticMenu_->setObjectName("AnalysisStatisticMenu");
  groupingRows_->addWidget(labelledRow(rowLabel("Show"), statisticMenu_));
  // The universe menu is not made again, as its options are fixed, so its picker is told to read
  // the current choice from the model.
  universeMenu_->picker()->refresh();
}

// Copies the model's state to the widgets and changes no choice. With no rows the empty card
// replaces the results and the export is disabled. The currency notice is decided separately, so
// it can stand beside either.
void AnalysisView::refresh() {
  const AnalysisModel& m = *model_;
  const bool hasRows = !m.rows().empty();
  results_->setVisible(hasRows);
  empty_->setVisible(!hasRows);
  export_->setEnabled(hasRows);
  export_->setFileName(exportName(m.universe()));
  notice_->setCurrencies(m.unconvertible());
  notice_->setVisible(!m.unconvertible().empty());
  filter_->setProperty("symbol", QString::fromLatin1(filterSymbol()));
  filter_->setAccessibleDescription(m.filter().isEmpty() ? QString()
                                                         : kit::interfaceText("Filter"));
}

// Qt sends a show event each time the widget is shown. started_ limits the first run and the
// reading of saved views to the first one, so hiding and showing the sheet does not ask again.
void AnalysisView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (started_) return;
  started_ = true;
  // The answer is computed while the saved views load.
  model_->run();
  model_->loadViews();
}

// Does nothing while a filter sheet exists; the QPointer turns null once that sheet is deleted,
// which allows the next one. The editor reads and writes the model's filter directly, so an edit
// reaches the screen through the changed signal.
void AnalysisView::openFilter() {
  if (filterSheet_) return;
  AnalysisModel& m = *model_;
  auto* editor = new LedgerFilterView(
      store_,
      {[&m] { return m.filter(); }, [&m](TransactionFilter f) { m.setFilter(std::move(f)); }});
  kit::setSheetSize(editor, kit::SheetSize::picker);
  filterSheet_ = new kit::SheetHost(editor, this);
  filterSheet_->sheetChromeForwarding(kit::hidesAmounts(this));
  filterSheet_->present();
}

void AnalysisView::openSavedViews() {
  if (savedViewsSheet_) return;
  savedViewsSheet_ = new kit::SheetHost(new SavedViewsList(*model_), this);
  savedViewsSheet_->sheetChromeForwarding(kit::hidesAmounts(this));
  savedViewsSheet_->present();
}

void AnalysisView::startNaming() {
  if (namingAlert_) return;
  namingAlert_ = new kit::TextFieldAlert(
      this, kit::interfaceText("Save this view"), kit::interfaceText("Name"),
      kit::interfaceText("Save"), QString(),
      kit::interfaceText("Keep this question to ask it again. A window like the last 90 days "
                         "stays relative."));
  // Connected to accepted alone, so a cancelled alert saves nothing. The lambda keeps its own copy
  // of the pointer and reads the text at the moment of acceptance.
  connect(namingAlert_, &QDialog::accepted, this,
          [this, alert = namingAlert_] { saveNamedView(alert->text()); });
  namingAlert_->open();
}

void AnalysisView::saveNamedView(const QString& name) { model_->saveView(name.toStdString()); }

}  // namespace coffer
