/*
 * Builds a form of check rows, date fields and amount fields over a bound filter and keeps the two
 * in step. Input goes through edit(), which reads the filter from the binding, changes it, writes
 * it back and calls refresh() to set the widgets from what the binding then holds. rebuild() makes
 * the whole form anew when the set of rows may differ, as after a change of accounts, categories,
 * tags or products, while refresh() only updates the widgets that exist. Products are read
 * asynchronously while the sheet is shown, and their answer ends in a rebuild.
 */
#include "app/ledger/ledger_filter_view.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <chrono>

#include "app/categories/category_checklist.h"
#include "app/kit/amount_format.h"
#include "app/kit/date_field.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/ledger/ledger_screens_internal.h"
#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"
#include "app/model/failure_messages.h"
#include "app/support/late_answer.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;
using kit::RowButton;
using ledger_screens::CheckRow;
using ledger_screens::plain;
using ledger_screens::TextButton;
using Step = kit::TypeRamp::Step;

namespace {

// Noon lies twelve hours from either midnight, so a clock change of an hour does not carry the
// moment into a neighbouring day. dayOf is the way back.
QDateTime noonOf(const CalendarDate& date) {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(noonDate(date).time_since_epoch());
  return QDateTime::fromMSecsSinceEpoch(ms.count());
}

// Passes on the bare milliseconds, which carry no time zone, so calendarDateOf alone decides the
// day and not the zone set in the QDateTime.
CalendarDate dayOf(const QDateTime& moment) {
  return calendarDateOf(Moment(std::chrono::milliseconds(moment.toMSecsSinceEpoch())));
}

KitLabel* hint(const char* key) {
  auto* label = new KitLabel(kit::interfaceText(key), Step::caption, ColorToken::inkSecondary);
  label->setWordWrap(true);
  label->setContentsMargins(16, 4, 16, 4);
  return label;
}

// Uses find because operator[] would insert a null row for a missing key, and refresh() calls
// setTicked on every row in these maps without a null check.
template <class Map, class Key>
CheckRow* rowIn(const Map& map, const Key& key) {
  auto found = map.find(key);
  return found == map.end() ? nullptr : found->second;
}

}  // namespace

// Adds the rows in the order of products_, so rows_[i] belongs to products_[i]; refresh() relies
// on that pairing, and neither vector changes afterwards.
ProductFilterList::ProductFilterList(std::vector<Product> products,
                                     kit::Binding<std::set<Uuid>> chosen, QWidget* parent)
    : QWidget(parent), products_(std::move(products)), chosen_(std::move(chosen)) {
  auto* form = new kit::Form;
  kit::FormSection* section = form->addSection();
  for (const Product& product : products_) {
    auto* row = new CheckRow(plain(product.name));
    // Captures just the id and reads the chosen set anew at each press, so a choice made elsewhere
    // since the last drawing is kept rather than overwritten.
    connect(row, &QAbstractButton::clicked, this, [this, id = product.id] {
      std::set<Uuid> chosen = chosen_.get();
      filter_editing::toggle(chosen, id);
      chosen_.set(std::move(chosen));
      refresh();
    });
    section->addRow(row);
    rows_.push_back(row);
  }
  kit::formChrome(form);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(form);
  refresh();
}

void ProductFilterList::refresh() {
  const std::set<Uuid> chosen = chosen_.get();
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    rows_[i]->setTicked(chosen.contains(products_[i].id));
  }
}

LedgerFilterView::LedgerFilterView(CofferStore& store, kit::Binding<TransactionFilter> filter,
                                   QWidget* parent)
    : QWidget(parent),
      store_(store),
      filter_(std::move(filter)),
      productReads_([this](const std::int64_t&, RunTicket ticket) {
        // Without an environment no read is started: the products and the failure sentence of an
        // earlier one are dropped, and the form is rebuilt without the link.
        if (!store_.environment()) {
          products_.clear();
          productsFailure_.reset();
          rebuild();
          return;
        }
        loadingProducts_ = true;
        // The sheet may have closed meanwhile.
        deliverTo(this, store_.receipts().productList(), ticket,
                  [this](ReadResult<std::vector<Product>> read) {
                    // Success and failure exclude each other: a failure empties the products and a
                    // success clears the sentence, so addReceiptItems() shows either the sentence
                    // or the link, never both.
                    loadingProducts_ = false;
                    if (const auto* error = std::get_if<std::exception_ptr>(&read)) {
                      products_.clear();
                      productsFailure_ = localizedInAppLanguage("The products could not be read.") +
                                         " " + readFailureMessage(*error);
                    } else {
                      products_ = std::get<std::vector<Product>>(std::move(read));
                      productsFailure_.reset();
                    }
                    // A refresh would not do here, since the link and the failure sentence are
                    // widgets that only addReceiptItems() creates.
                    rebuild();
                  });
      }) {
  // The page outlives each form: rebuild() puts the new form in this page's layout, while the
  // stack and its toolbar buttons stay as they are.
  page_ = new QWidget;
  auto* column = new QVBoxLayout(page_);
  column->setContentsMargins(0, 0, 0, 0);
  stack_ = new kit::SheetStack(page_, this);
  stack_->setTitle(kit::interfaceText("Filter"));
  clear_ = new kit::PillButton(kit::interfaceText("Clear filters"), kit::PillButton::Kind::glass);
  clear_->setAccessibleName(clear_->text());
  clear_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backspace));
  done_ = new kit::PillButton(kit::interfaceText("Done"), kit::PillButton::Kind::ink);
  done_->setAccessibleName(done_->text());
  done_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
  stack_->addToolbarItem(clear_, kit::ToolbarPlacement::cancellation);
  stack_->addToolbarItem(done_, kit::ToolbarPlacement::confirmation);
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, 420, 560);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  connect(clear_, &QAbstractButton::clicked, this,
          [this] { edit([](TransactionFilter& f) { f = TransactionFilter{}; }); });
  connect(done_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  // The rows hold names and ids copied from the store, so a changed list needs new rows and not
  // just new ticks.
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this](AccountsChange change) {
    if (change == AccountsChange::accounts) rebuild();
  });
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this,
          [this](CategoriesChange change) {
            if (change == CategoriesChange::categories || change == CategoriesChange::tags ||
                change == CategoriesChange::mostUsedCategoryIDs)
              rebuild();
          });
  // A hidden sheet starts no read here, as showEvent() asks for the products when it appears. The
  // form is rebuilt in both cases, because accounts, categories, tags and the currency of the
  // amount fields come from the session.
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change != SessionChange::environment && change != SessionChange::generation) return;
    if (isVisible()) productReads_.update(store_.generation());
    rebuild();
  });
  // Has to come after the page and the clear button are made: rebuild() adds to the page's layout,
  // and the refresh() that ends it enables or disables that button.
  rebuild();
}

LedgerFilterView::~LedgerFilterView() = default;

// The products are first asked for here and not in the constructor, so a sheet that is built but
// not shown reads nothing. Until the answer comes the form stands without the products link.
void LedgerFilterView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  productReads_.update(store_.generation());
}

void LedgerFilterView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // The read is tied to the sheet being shown.
  productReads_.cancel();
  // Reset here so that the flag does not wait for an answer from the read just cancelled.
  loadingProducts_ = false;
}

// Runs the change at once on a copy and writes that copy back whole, so fields the change does not
// touch keep their values. Since nothing is deferred, a caller's lambda may capture its own locals
// by reference, as the category and product bindings do. The closing refresh() also updates rows
// that depend on the edited one, such as a preset that loses its tick when a bound is set.
template <class Change>
void LedgerFilterView::edit(Change change) {
  TransactionFilter filter = filter_.get();
  change(filter);
  filter_.set(std::move(filter));
  refresh();
}

// Falls back to the euro while there is no environment, so the amount fields can be built and read
// at any time.
CurrencyCode LedgerFilterView::currency() const {
  return store_.environment() ? store_.environment()->baseCurrency : CurrencyCode::eur();
}

// Leaves the row unticked: the tick comes from refresh(), which reads it from the filter, so a row
// returned here must be stored where refresh() looks for it.
CheckRow* LedgerFilterView::checkRow(kit::FormSection* section, const QString& title,
                                     std::function<void(TransactionFilter&)> press) {
  auto* row = new CheckRow(title);
  connect(row, &QAbstractButton::clicked, this, [this, press = std::move(press)] { edit(press); });
  section->addRow(row);
  return row;
}

// Replaces the form and every pointer into it. The old form is hidden at once, as it would
// otherwise show beside the new one, but deleted only when control is back in the event loop, so a
// signal still being delivered from one of its rows does not lose its sender.
void LedgerFilterView::rebuild() {
  if (form_ != nullptr) {
    form_->hide();
    form_->deleteLater();
  }
  // These containers are emptied before the new rows are added; a pointer left in them would have
  // refresh() call into a row of the form about to be deleted.
  presets_.clear();
  flows_.clear();
  accountRows_.clear();
  accountIDs_.clear();
  tagRows_.clear();
  tagIDs_.clear();
  statuses_.clear();
  weekdayRows_.clear();
  coverage_.clear();
  recurrence_.clear();
  units_.clear();
  // These three are set to null because their widgets are made only under a condition. The bounds,
  // amount fields, checklist and exclusion row need no reset, as each rebuild assigns them before
  // refresh() runs.
  tagSection_ = nullptr;
  productsLink_ = nullptr;
  productsFailureLabel_ = nullptr;
  form_ = new kit::Form;
  addDates();
  addAmounts();
  addKinds();
  addAccounts();
  addCategories();
  addTags();
  addStatuses();
  addWeekdays();
  addReceiptItems();
  kit::formChrome(form_);
  page_->layout()->addWidget(form_);
  form_->show();
  refresh();
}

void LedgerFilterView::addDates() {
  kit::FormSection* section = form_->addSection(kit::interfaceText("Date range"));
  for (LedgerWindow window : ledgerWindowAllCases) {
    presets_[window] = checkRow(section, kit::interfaceText(ledgerWindowTitle(window)),
                                [window](auto& f) { filter_editing::pressPreset(f, window); });
  }
  from_ = boundRow(section, true);
  to_ = boundRow(section, false);
}

// Creates the widgets for both states of the bound, absent and set; refreshBound() then chooses
// which of them are visible, so setting or clearing a bound needs no rebuild.
LedgerFilterView::BoundRow LedgerFilterView::boundRow(kit::FormSection* section, bool first) {
  const QString title = kit::interfaceText(first ? "From" : "To");
  auto* line = new QWidget;
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(16, 6, 16, 6);
  row->setSpacing(8);
  BoundRow bound;
  bound.title = new KitLabel(title, Step::body, ColorToken::ink);
  bound.select = new TextButton(kit::interfaceText("Select"));
  // The accessible name carries the row's title because both rows have a button with the same
  // text; a screen reader then says "From: Select" or "To: Select".
  bound.select->setAccessibleName(title + QStringLiteral(": ") + kit::interfaceText("Select"));
  bound.date = new kit::DateField(title, noonOf(store_.today()));
  bound.clear = new TextButton(kit::interfaceText("Clear"));
  bound.clear->setAccessibleName(title + QStringLiteral(": ") + kit::interfaceText("Clear"));
  row->addWidget(bound.title, 1, Qt::AlignVCenter);
  row->addWidget(bound.date, 1, Qt::AlignVCenter);
  row->addWidget(bound.select, 0, Qt::AlignVCenter);
  row->addWidget(bound.clear, 0, Qt::AlignVCenter);
  const CalendarDate today = store_.today();
  // Select gives the absent bound today's date as a start, and the refresh() in edit() then shows
  // the date field in place of this button.
  connect(bound.select, &QAbstractButton::clicked, this, [this, first, today] {
    edit([first, today](auto& f) { filter_editing::setBound(f, first, today, today); });
  });
  connect(bound.clear, &QAbstractButton::clicked, this, [this, first, today] {
    edit([first, today](auto& f) { filter_editing::setBound(f, first, std::nullopt, today); });
  });
  connect(bound.date, &kit::DateField::selectionChanged, this,
          [this, first, today](const QDateTime& moment) {
            const CalendarDate day = dayOf(moment);
            // A moment on the day already in force is not written. Otherwise a field that reports
            // its own day again would turn a preset such as "This month" into a fixed `between`
            // window, and the preset's row would lose its tick.
            if (filter_editing::bound(filter_.get(), first, today) == day) return;
            edit([first, today, day](auto& f) { filter_editing::setBound(f, first, day, today); });
          });
  section->addRow(line);
  return bound;
}

QLineEdit* LedgerFilterView::amountField(kit::FormSection* section, bool minimum) {
  const QString title = kit::interfaceText(minimum ? "Minimum" : "Maximum");
  auto* field = new QLineEdit;
  field->setPlaceholderText(title);
  field->setAccessibleName(title);
  field->setFrame(false);
  auto* line = new QWidget;
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(16, 6, 16, 6);
  row->addWidget(field);
  // Read in the ledger's currency as it is when the field is drawn.
  const CurrencyCode code = currency();
  // textEdited is emitted for the user's typing but not for setText(), so the text that refresh()
  // puts in the field does not come back here as an edit.
  connect(field, &QLineEdit::textEdited, this, [this, minimum, code](const QString& text) {
    // Text that cannot be read yet takes the bound out of the filter for the moment, while the
    // text itself stays, as refresh() passes over the field that has focus.
    const std::optional<Money> amount = filter_editing::readAmount(text.toStdString(), code);
    edit([minimum, amount](TransactionFilter& f) {
      (minimum ? f.minimumAmount : f.maximumAmount) = amount;
    });
  });
  section->addRow(line);
  return field;
}

void LedgerFilterView::addAmounts() {
  kit::FormSection* section = form_->addSection(kit::interfaceText("Amount"));
  minimum_ = amountField(section, true);
  maximum_ = amountField(section, false);
}

void LedgerFilterView::addKinds() {
  kit::FormSection* section = form_->addSection(kit::interfaceText("Kind of transaction"));
  const std::pair<LedgerFlow, const char*> kinds[] = {{LedgerFlow::income, "Income"},
                                                      {LedgerFlow::expense, "Spending"},
                                                      {LedgerFlow::refund, "Refunds"},
                                                      {LedgerFlow::transfer, "Transfers"},
                                                      {LedgerFlow::valuation, "Market changes"}};
  for (const auto& [flow, key] : kinds) {
    // The press comes long after the local array is gone, so the lambda holds a copy of the value
    // and no reference into the array.
    const LedgerFlow each = flow;
    flows_[each] = checkRow(section, kit::interfaceText(key),
                            [each](auto& f) { filter_editing::toggle(f.flows, each); });
  }
  section->addRow(hint("Leave all unchecked to include every kind."));
}

// Each row and its id are added together, so accountRows_[i] and accountIDs_[i] stay a pair;
// refresh() depends on that.
void LedgerFilterView::addAccounts() {
  kit::FormSection* section = form_->addSection(kit::interfaceText("Accounts"));
  for (const Account& account : store_.accounts()) {
    const Uuid id = account.id;
    accountRows_.push_back(checkRow(section, plain(account.name),
                                    [id](auto& f) { filter_editing::toggle(f.accountIDs, id); }));
    accountIDs_.push_back(id);
  }
}

// The checklist works on an ordered vector and the filter on a set, so the binding converts both
// ways: reading lists the included categories in the store's order, writing builds the set again
// from the ids it is given.
void LedgerFilterView::addCategories() {
  kit::FormSection* section = form_->addSection(kit::interfaceText("Categories"));
  checklist_ = new CategoryChecklist(
      kit::Binding<std::vector<Uuid>>{
          [this] { return filter_editing::chosenCategories(filter_.get(), store_.categories()); },
          [this](std::vector<Uuid> ids) {
            // Capturing ids by reference is sound only because edit() runs the lambda before it
            // returns.
            edit([&ids](TransactionFilter& f) {
              f.categoryIDs = std::set<Uuid>(ids.begin(), ids.end());
            });
          }},
      store_.categories(), store_.mostUsedCategoryIDs(), false, &store_);
  section->addRow(checklist_);
  exclusion_ = checkRow(section, kit::interfaceText("Everything except these categories"),
                        [](auto& f) { filter_editing::pressExclusion(f); });
}

void LedgerFilterView::addTags() {
  // With no tags the section is left out, heading and all, and tagSection_ stays null from the
  // rebuild.
  if (store_.tags().empty()) return;
  tagSection_ = form_->addSection(kit::interfaceText("Tags"));
  for (const Tag& tag : store_.tags()) {
    const Uuid id = tag.id;
    tagRows_.push_back(checkRow(tagSection_, plain(tag.name),
                                [id](auto& f) { filter_editing::toggle(f.tagIDs, id); }));
    tagIDs_.push_back(id);
  }
}

void LedgerFilterView::addStatuses() {
  kit::FormSection* section = form_->addSection(kit::interfaceText("Status"));
  const std::pair<TransactionStatus, const char*> statuses[] = {
      {TransactionStatus::pending, "Pending"},
      {TransactionStatus::cleared, "Confirmed"},
      {TransactionStatus::reconciled, "Reconciled"}};
  for (const auto& [status, key] : statuses) {
    const TransactionStatus each = status;
    statuses_[each] = checkRow(section, kit::interfaceText(key),
                               [each](auto& f) { filter_editing::toggle(f.statuses, each); });
  }
}

// The order of the days follows the system's locale and their names the language of the interface,
// so an English interface on a system whose week starts on Monday lists Monday first and Sunday
// last.
void LedgerFilterView::addWeekdays() {
  kit::FormSection* section = form_->addSection(kit::interfaceText("Day of the week"));
  const icu::Locale names = interfaceLocale();
  for (std::int64_t day :
       filter_editing::weekdayOrder(filter_editing::systemFirstWeekday(systemLocale()))) {
    const std::optional<std::string> name = weekdayName(day, names);
    // A day without a name gets no row, so a row's position does not tell its weekday; the number
    // is therefore stored beside the row.
    if (!name) continue;
    weekdayRows_.emplace_back(day, checkRow(section, plain(*name), [day](auto& f) {
                                filter_editing::toggle(f.weekdays, day);
                              }));
  }
  section->addRow(hint("Leave all unchecked to include every day."));
}

// The coverage rows share one optional clause, and so do the recurrence rows. With hasLines set,
// pressing the other row replaces it with hasNoLines, and pressing that row again clears the
// clause. The unit rows toggle members of a set instead, so several can be ticked together.
void LedgerFilterView::addReceiptItems() {
  kit::FormSection* section = form_->addSection(kit::interfaceText("Receipt items"));
  coverage_[LineCoverage::hasLines] = checkRow(
      section, kit::interfaceText("Only transactions with items"),
      [](auto& f) { filter_editing::pressChoice(f.lineCoverage, LineCoverage::hasLines); });
  coverage_[LineCoverage::hasNoLines] = checkRow(
      section, kit::interfaceText("Only transactions without items"),
      [](auto& f) { filter_editing::pressChoice(f.lineCoverage, LineCoverage::hasNoLines); });
  recurrence_[RecurrenceKind::recurrent] = checkRow(
      section, kit::interfaceText("Only what repeats"),
      [](auto& f) { filter_editing::pressChoice(f.recurrence, RecurrenceKind::recurrent); });
  recurrence_[RecurrenceKind::oneOff] =
      checkRow(section, kit::interfaceText("Only one-offs"),
               [](auto& f) { filter_editing::pressChoice(f.recurrence, RecurrenceKind::oneOff); });
  const std::pair<PackageUnit, const char*> units[] = {
      {PackageUnit::litre, "Only what is sold by the liter"},
      {PackageUnit::kilogram, "Only what is sold by the kilo"},
      {PackageUnit::unit, "Only what is sold by the unit"}};
  for (const auto& [unit, key] : units) {
    const PackageUnit each = unit;
    units_[each] = checkRow(section, kit::interfaceText(key),
                            [each](auto& f) { filter_editing::toggle(f.quantityUnits, each); });
  }
  // A failed read ends the section with its sentence; the early return leaves productsLink_ null.
  if (productsFailure_) {
    productsFailureLabel_ = new KitLabel(QString::fromStdString(*productsFailure_), Step::caption,
                                         ColorToken::inkSecondary);
    productsFailureLabel_->setWordWrap(true);
    productsFailureLabel_->setContentsMargins(16, 4, 16, 4);
    section->addRow(productsFailureLabel_);
    return;
  }
  // Also the case before the first answer has come; the rebuild that follows the read adds the
  // link if there are products.
  if (products_.empty()) return;
  productsLink_ = new RowButton;
  productsLink_->setAccessibleName(kit::interfaceText("Products"));
  auto* line = new QHBoxLayout(productsLink_);
  line->setContentsMargins(16, 10, 16, 10);
  line->addWidget(new KitLabel(kit::interfaceText("Products"), Step::body, ColorToken::ink), 1);
  line->addWidget(new kit::SymbolMark("chevron.right", 12, ColorToken::inkTertiary));
  connect(productsLink_, &QAbstractButton::clicked, this, [this] { openProducts(); });
  section->addRow(productsLink_);
}

// The list gets its own copy of the products, so a read that ends or a rebuild that runs while it
// is open does not disturb its rows. Its presses pass through edit(), which refreshes this form
// and, through productList_, the list itself.
void LedgerFilterView::openProducts() {
  productList_ = new ProductFilterList(
      products_, kit::Binding<std::set<Uuid>>{[this] { return filter_.get().productIDs; },
                                              [this](std::set<Uuid> ids) {
                                                edit([&ids](TransactionFilter& f) {
                                                  f.productIDs = std::move(ids);
                                                });
                                              }});
  stack_->push(productList_, kit::interfaceText("Products"));
}

// Shows the day the window resolves to, whatever its kind, so a preset fills the date fields too.
void LedgerFilterView::refreshBound(const BoundRow& row, bool first,
                                    const TransactionFilter& filter) {
  const std::optional<CalendarDate> day = filter_editing::bound(filter, first, store_.today());
  row.title->setVisible(!day);
  row.select->setVisible(!day);
  row.date->setVisible(day.has_value());
  row.clear->setVisible(day.has_value());
  if (day) {
    // Keeps a selectionChanged raised by this update from reaching boundRow()'s handler, which is
    // meant for the user's own choice of a day.
    const QSignalBlocker quiet(row.date);
    row.date->setSelection(noonOf(*day));
  }
}

// Sets the widgets from one reading of the filter and writes nothing back, so edit() can end with
// it without starting another edit. It needs a finished form: the bounds, amount fields and
// exclusion row are used without a null check.
void LedgerFilterView::refresh() {
  const TransactionFilter filter = filter_.get();
  clear_->setEnabled(!filter.isEmpty());
  for (const auto& [window, row] : presets_) {
    row->setTicked(filter_editing::isChecked(filter, window));
  }
  refreshBound(from_, true, filter);
  refreshBound(to_, false, filter);
  const std::string localeID = kit::amountLocaleID();
  for (auto [field, amount] :
       {std::pair{minimum_, &filter.minimumAmount}, std::pair{maximum_, &filter.maximumAmount}}) {
    // The field being typed in keeps what was typed.
    if (field->hasFocus()) continue;
    const QString text = plain(filter_editing::amountText(*amount, localeID));
    // Equal text is left alone because setText() moves the cursor to the end and clears the
    // field's undo history.
    if (field->text() != text) field->setText(text);
  }
  for (const auto& [flow, row] : flows_) row->setTicked(filter.flows.contains(flow));
  for (std::size_t i = 0; i < accountRows_.size(); ++i) {
    accountRows_[i]->setTicked(filter.accountIDs.contains(accountIDs_[i]));
  }
  if (checklist_ != nullptr) checklist_->refresh();
  exclusion_->setTicked(!filter.excludedCategoryIDs.empty());
  // With no category on either side pressExclusion() would change nothing, so the row is disabled;
  // with an exclusion in force it stays enabled so that it can be turned back.
  exclusion_->setEnabled(!filter.categoryIDs.empty() || !filter.excludedCategoryIDs.empty());
  for (std::size_t i = 0; i < tagRows_.size(); ++i) {
    tagRows_[i]->setTicked(filter.tagIDs.contains(tagIDs_[i]));
  }
  for (const auto& [status, row] : statuses_) row->setTicked(filter.statuses.contains(status));
  for (const auto& [day, row] : weekdayRows_) row->setTicked(filter.weekdays.contains(day));
  // An empty optional equals no value, so with no clause set both rows of the pair are unticked.
  for (const auto& [coverage, row] : coverage_) row->setTicked(filter.lineCoverage == coverage);
  for (const auto& [kind, row] : recurrence_) row->setTicked(filter.recurrence == kind);
  for (const auto& [unit, row] : units_) row->setTicked(filter.quantityUnits.contains(unit));
  // Null unless a product list has been pushed and still exists, as the QPointer clears itself
  // when the list is destroyed.
  if (productList_ != nullptr) productList_->refresh();
}

// This and the lookups below give null for a key without a row. The row belongs to the present
// form, so a caller must ask again after a rebuild.
CheckRow* LedgerFilterView::presetRow(LedgerWindow window) const { return rowIn(presets_, window); }
CheckRow* LedgerFilterView::flowRow(LedgerFlow flow) const { return rowIn(flows_, flow); }
CheckRow* LedgerFilterView::statusRow(TransactionStatus status) const {
  return rowIn(statuses_, status);
}
CheckRow* LedgerFilterView::coverageRow(LineCoverage coverage) const {
  return rowIn(coverage_, coverage);
}
CheckRow* LedgerFilterView::recurrenceRow(RecurrenceKind kind) const {
  return rowIn(recurrence_, kind);
}
CheckRow* LedgerFilterView::unitRow(PackageUnit unit) const { return rowIn(units_, unit); }

}  // namespace coffer
