/*
 * Turns pasted, typed or file text into a plan of prices, shows what would be saved and what is
 * set aside, and saves the rows. Every change of the editor's text goes to the planner, whose
 * planned signal leads to refresh(), which rebuilds the lists, counts and note from the plan. A
 * chosen file is put into the editor, so it takes the same path as typing. Saving waits for a plan
 * of the current text before it writes, and busy_ keeps a second save from starting meanwhile.
 */
#include "app/investments/price_sheet_view.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <utility>

#include "app/investments/price_sheet_lines.h"
#include "app/investments/price_sheet_planner.h"
#include "app/kit/amount_text.h"
#include "app/kit/file_panel.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"
#include "core/support/interface_texts.h"

namespace coffer {

namespace price_sheet_view {
namespace {

QFuture<void> nothingToWait() { return QtFuture::makeReadyFuture(); }

// The layout makes the new row the parent of the content, so whoever takes the row owns both.
QWidget* insetRow(QWidget* content, int vertical = 8) {
  auto* row = new QWidget;
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(20, vertical, 20, vertical);
  column->setSpacing(4);
  column->addWidget(content);
  return row;
}

// The key must contain {count}: "To save: {count}" with 3 gives "To save: 3".
QString countHeader(const char* key, std::size_t count) {
  return QString::fromStdString(localizedInAppLanguage(key, {{"count", std::to_string(count)}}));
}

}  // namespace
}  // namespace price_sheet_view

PriceSheetView::PriceSheetView(CofferStore& store, std::vector<Security> securities,
                               QWidget* parent)
    : QWidget(parent),
      store_(store),
      securities_(std::move(securities)),
      planner_(new PriceSheetPlanner(
          [&store, securities = securities_](std::string text) {
            // The securities are the lambda's own copy, taken from the member because the
            // constructor's parameter has been moved from by then; securities_ must therefore be
            // initialised before planner_. The store is held by reference and must outlive the
            // planner.
            return store.investments().priceSheetPlan(std::move(text), securities);
          },
          this)) {
  using kit::ColorToken;
  using kit::KitLabel;
  using Step = kit::TypeRamp::Step;
  setObjectName(QStringLiteral("priceSheet"));
  form_ = new kit::Form;
  kit::FormSection* paste = form_->addSection(
      kit::interfaceText("Paste or choose a file"),
      kit::interfaceText("One price a line: the ISIN, symbol or name, then the price, and the date "
                         "if it is not today's. A CSV or a broker's statement with a header works "
                         "too."));
  editor_ = new QPlainTextEdit;
  editor_->setObjectName(QStringLiteral("priceSheetText"));
  editor_->setAccessibleName(kit::interfaceText("Prices"));
  editor_->setMinimumHeight(120);
  // Tab moves on to the next control instead of typing a tab; tabs in pasted text are kept.
  editor_->setTabChangesFocus(true);
  editor_->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
  QFont mono = kit::TypeRamp::style(Step::callout, kit::kDefaultDensity).font;
  mono.setFamilies({QStringLiteral("Noto Sans Mono"), QStringLiteral("DejaVu Sans Mono"),
                    QStringLiteral("monospace")});
  mono.setStyleHint(QFont::Monospace);
  editor_->setFont(mono);
  paste->addRow(price_sheet_view::insetRow(editor_));

  choose_ = new kit::RowButton;
  // Set by hand because the visible words sit in a child label, not in the button's own text.
  choose_->setAccessibleName(kit::interfaceText("Choose a file…"));
  auto* chooseLine = new QHBoxLayout(choose_);
  chooseLine->setContentsMargins(20, 10, 20, 10);
  chooseLine->setSpacing(10);
  chooseLine->addWidget(new kit::SymbolMark("doc", 16, ColorToken::accent), 0, Qt::AlignVCenter);
  chooseLine->addWidget(
      new KitLabel(kit::interfaceText("Choose a file…"), Step::body, ColorToken::accent), 1,
      Qt::AlignVCenter);
  auto* chooseRow = new QWidget;
  auto* chooseColumn = new QVBoxLayout(chooseRow);
  // The button and the problem label bring their own insets, so the column adds none, and the
  // hidden label takes no space.
  chooseColumn->setContentsMargins(0, 0, 0, 0);
  chooseColumn->setSpacing(0);
  chooseColumn->addWidget(choose_);
  fileProblem_ = new KitLabel(QString(), Step::caption, ColorToken::negative);
  fileProblem_->setWordWrap(true);
  fileProblem_->setContentsMargins(20, 0, 20, 8);
  fileProblem_->hide();
  chooseColumn->addWidget(fileProblem_);
  paste->addRow(chooseRow);
  connect(choose_, &QAbstractButton::clicked, this, [this] { chooseFile(); });

  // The zero is a placeholder: refresh() writes the real counts and hides a section with no lines.
  toSave_ = form_->addSection(price_sheet_view::countHeader("To save: {count}", 0));
  rows_ = new PriceSheetLineList;
  rows_->setObjectName(QStringLiteral("priceSheetRows"));
  rows_->setAccessibleName(kit::interfaceText("To save"));
  toSave_->addRow(price_sheet_view::insetRow(rows_, 4));

  setAside_ = form_->addSection(
      price_sheet_view::countHeader("Set aside: {count}", 0),
      kit::interfaceText(
          "A line is matched by the ISIN or symbol saved with the investment, or by its exact "
          "name."));
  skipped_ = new PriceSheetLineList;
  skipped_->setObjectName(QStringLiteral("priceSheetSkipped"));
  skipped_->setAccessibleName(kit::interfaceText("Set aside"));
  setAside_->addRow(price_sheet_view::insetRow(skipped_, 4));

  noteSection_ = form_->addSection();
  note_ = new KitLabel(QString(), Step::caption, ColorToken::negative);
  note_->setWordWrap(true);
  noteSection_->addRow(price_sheet_view::insetRow(note_));
  kit::formChrome(form_);

  stack_ = new kit::SheetStack(form_, this);
  stack_->setTitle(kit::interfaceText("Update prices"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  save_ = new kit::PillButton(kit::interfaceText("Save"), kit::PillButton::Kind::ink);
  save_->setAccessibleName(save_->text());
  save_->setShortcut(QKeySequence::Save);
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  stack_->addToolbarItem(save_, kit::ToolbarPlacement::confirmation);
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, 560, 600);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  // Each call places its second widget right after its first, so the chain must be built in this
  // order, front to back.
  setTabOrder(editor_, choose_);
  setTabOrder(choose_, cancel_);
  setTabOrder(cancel_, save_);
  setFocusProxy(editor_);

  connect(editor_, &QPlainTextEdit::textChanged, this,
          [this] { planner_->setText(editor_->toPlainText().toStdString()); });
  connect(planner_, &PriceSheetPlanner::planned, this, [this] { refresh(); });
  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(save_, &QAbstractButton::clicked, this, [this] { save(); });
  // The planner starts out current with an empty plan and signals nothing until the text changes,
  // so the opening state is laid out here.
  refresh();
}

PriceSheetView::~PriceSheetView() {
  // The panel was opened on the surrounding window rather than on this sheet, so it is closed here
  // instead of staying up after the sheet is gone.
  if (picker_) picker_->reject();
}

bool PriceSheetView::event(QEvent* event) {
  // The rows hold finished strings, with prices already masked or spelled out and labels already
  // translated, so either change means building them again. The event is still passed on to the
  // base class.
  if (event->type() == kit::amountFiguresRefreshEvent() || event->type() == QEvent::LanguageChange)
    refresh();
  return QWidget::event(event);
}

// Derives everything it shows from the planner's present plan, so it may be called at any time and
// as often as needed. While a newer text is pending, that plan is still the older one.
void PriceSheetView::refresh() {
  const PriceSheetPlan& plan = planner_->plan();
  const bool hidden = kit::hidesAmounts(this);
  std::vector<PriceSheetLine> rows;
  rows.reserve(plan.rows.size());
  for (const PriceSheetPlan::Row& row : plan.rows) rows.push_back(PriceSheetLine::of(row, hidden));
  std::vector<PriceSheetLine> skipped;
  skipped.reserve(plan.skipped.size());
  for (const PriceSheetPlan::Skipped& line : plan.skipped)
    skipped.push_back(PriceSheetLine::of(line));
  rows_->lines().setLines(std::move(rows));
  skipped_->lines().setLines(std::move(skipped));
  toSave_->header()->setText(price_sheet_view::countHeader("To save: {count}", plan.rows.size()));
  toSave_->setVisible(!plan.rows.empty());
  setAside_->header()->setText(
      price_sheet_view::countHeader("Set aside: {count}", plan.skipped.size()));
  setAside_->setVisible(!plan.skipped.empty());
  if (planner_->hasFailed()) {
    note_->setText(kit::interfaceText("These prices could not be read."));
  } else {
    note_->setText(
        kit::interfaceText("Paste a price, or choose a file, to see what will be saved."));
  }
  // An empty plan alone does not bring up the note, so a freshly opened sheet shows no complaint.
  // Once a save has found nothing to write, showsEmpty_ stays set, and the note then comes and
  // goes with the rows. A failed planning shows it in either case.
  noteSection_->setVisible(planner_->hasFailed() || (plan.rows.empty() && showsEmpty_));
}

void PriceSheetView::chooseFile() {
  // One panel at a time, and none while a save runs, since a chosen file would replace the text
  // being saved.
  if (picker_ || busy_) return;
  picker_ =
      kit::filePanel(window(), kit::interfaceText("Choose a file…"), kit::FileFolder::imports);
  picker_->setObjectName(QStringLiteral("priceSheetPicker"));
  picker_->setFileMode(QFileDialog::ExistingFile);
  picker_->setAcceptMode(QFileDialog::AcceptOpen);
  picker_->setNameFilters({kit::interfaceText("Text") + QStringLiteral(" (*.csv *.tsv *.txt)"),
                           kit::interfaceText("Any file") + QStringLiteral(" (*)")});
  // The panel deletes itself once closed, whether a file was chosen or not.
  picker_->setAttribute(Qt::WA_DeleteOnClose);
  connect(picker_, &QFileDialog::fileSelected, this,
          [this](const QString& file) { takeFile(std::filesystem::path(file.toStdString())); });
  // Returns at once. The choice arrives later through fileSelected, and cancelling leaves the
  // sheet as it was.
  picker_->open();
}

QFuture<void> PriceSheetView::takeFile(std::filesystem::path file) {
  return deliverTo(
      this, store_.investments().readPriceSheetFile(std::move(file)),
      [this](std::optional<std::string> text) {
        // An unreadable file leaves the editor's text, and so the plan, untouched; only the
        // problem line under the button appears.
        if (!text) {
          fileProblem_->setText(kit::interfaceText("That file cannot be read as text."));
          fileProblem_->show();
          return;
        }
        fileProblem_->clear();
        fileProblem_->hide();
        // Replaces whatever was in the editor. The resulting textChanged hands the text to the
        // planner, so nothing more is needed here.
        editor_->setPlainText(QString::fromStdString(*text));
      });
}

// The editor stays enabled, so the text can change while a save waits or runs.
void PriceSheetView::setBusy(bool busy) {
  busy_ = busy;
  save_->setEnabled(!busy);
  choose_->setEnabled(!busy);
}

// Runs in up to two stages: if the plan is out of date it has the text planned and then calls
// itself again, and only with a current plan does it write. A call while busy gets a finished
// future and does nothing.
QFuture<void> PriceSheetView::save() {
  if (busy_) return price_sheet_view::nothingToWait();
  if (!planner_->isCurrent()) {
    // The plan shown is of an older text: save what the text says now.
    planner_->planNow();
    // Set before the wait, so that another save meanwhile is turned away at the top.
    setBusy(true);
    return deliverTo(this, planner_->planning(), [this]() -> QFuture<void> {
      // Must come before the repeated save(), which would otherwise stop at its own busy check. If
      // the text changed during the wait, the plan is again out of date and the repeat waits once
      // more.
      setBusy(false);
      return save();
    });
  }
  const PriceSheetPlan& plan = planner_->plan();
  // Reached with an empty text, with every line set aside, or after a failed planning, which also
  // leaves an empty plan; refresh() picks the matching note.
  if (plan.rows.empty()) {
    showsEmpty_ = true;
    refresh();
    return price_sheet_view::nothingToWait();
  }
  setBusy(true);
  return deliverTo(this, store_.investments().savePrices(plan.prices()), [this](bool saved) {
    setBusy(false);
    // Closes only on success. Otherwise the sheet stays open with its text, and Save is enabled
    // again for another try.
    if (saved) kit::dismissSheet(this);
  });
}

}  // namespace coffer
