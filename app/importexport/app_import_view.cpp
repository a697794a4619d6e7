/*
 * Lays the import sheet out once and then keeps it in step with its AppImportModel. Buttons, menus
 * and the file chooser write into the model; its changed signal, like that of the undo section,
 * runs refresh(), which reads the model again and sets what is visible, enabled and written. The
 * rows that depend on the chosen file are thrown away and built anew when the model's survey
 * number moves on, while the other rows stay for the life of the sheet. An outcome replaces the
 * form with a result section, and undoing it brings the form back.
 */
#include "app/importexport/app_import_view.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <string>
#include <utility>

#include "app/accounts/account_screens_internal.h"
#include "app/categories/category_menu.h"
#include "app/currencies/currency_picker.h"
#include "app/importexport/app_import_sections.h"
#include "app/kit/choice_menu.h"
#include "app/kit/file_panel.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/switch_style.h"
#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"

namespace coffer {

using account_screens::ActionRow;
using account_screens::captionLabel;
using account_screens::paddedRow;
using kit::ColorToken;
using kit::KitLabel;

namespace app_import_view_parts {

// Plain text keeps Qt from guessing the format and reading a value that looks like markup as rich
// text.
KitLabel* valueLabel() {
  auto* label = new KitLabel(QString(), kit::TypeRamp::Step::body, ColorToken::inkSecondary);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// The three examples write the same day, 4 August 2026, so 04/08/2026 and 08/04/2026 differ only
// by the order being chosen. The switch has no default, which lets a compiler with switch warnings
// on point at a hint that was left out.
QString dateFormatName(DateFormatHint hint) {
  switch (hint) {
    case DateFormatHint::iso:
      return kit::interfaceText("Year first (2026-08-04)");
    case DateFormatHint::dayFirst:
      return kit::interfaceText("Day first (04/08/2026)");
    case DateFormatHint::monthFirst:
      return kit::interfaceText("Month first (08/04/2026)");
  }
  return QString();
}

// Returns copies in the store's own order, so the list stays valid but does not follow later
// changes in the store; refresh() asks for a new one.
std::vector<Category> expenseCategories(const CofferStore& store) {
  std::vector<Category> expenses;
  for (const Category& category : store.categories())
    if (category.kind == CategoryKind::expense) expenses.push_back(category);
  return expenses;
}

// Walks a copy of the row list, since takeRow() changes the section while the loop runs. Rows are
// hidden at once but deleted from the event loop, because a signal from one of their own widgets
// may be what led here.
void empty(kit::FormSection& section) {
  const std::vector<QWidget*> rows = section.rows();
  for (QWidget* row : rows) {
    section.takeRow(row);
    row->hide();
    row->deleteLater();
  }
}

}  // namespace app_import_view_parts

// The order matters: refresh() uses widgets that build() creates, so changed is connected only
// after it. Whatever appear() altered before that connection is picked up by the explicit
// refresh() at the end.
AppImportView::AppImportView(CofferStore& store, QWidget* parent)
    : QWidget(parent), store_(store), model_(new AppImportModel(store, this)) {
  model_->appear();
  build();
  connect(model_, &AppImportModel::changed, this, [this] { refresh(); });
  refresh();
}

AppImportView::~AppImportView() = default;

// Null for the dates, which have no note of their own, so a caller going through the fields has to
// check.
AppImportView::Note* AppImportView::note(Field field) const {
  switch (field) {
    case Field::file:
      return fileNote_;
    case Field::category:
      return categoryNote_;
    case Field::dates:
      break;
  }
  return nullptr;
}

// Runs once, from the constructor. It creates every fixed widget that refresh() later uses without
// a null check; the date menu, the currency row and the account rows come from rebuildSurvey()
// instead.
void AppImportView::build() {
  form_ = new kit::Form;

  messageSection_ = form_->addSection();
  auto* message = new QWidget;
  auto* messageLine = new QHBoxLayout(message);
  messageLine->setContentsMargins(16, 10, 16, 10);
  messageLine->addWidget(
      new kit::SymbolMark("exclamationmark.triangle.fill", 16, ColorToken::caution), 0,
      Qt::AlignTop);
  fileMessage_ = new KitLabel(QString(), kit::TypeRamp::Step::body, ColorToken::caution);
  // The message comes from the model as it is, so it is shown literally, whatever characters it
  // holds.
  fileMessage_->setTextFormat(Qt::PlainText);
  fileMessage_->setWordWrap(true);
  messageLine->addWidget(fileMessage_, 1);
  messageSection_->addRow(message);

  fileSection_ = form_->addSection(
      kit::interfaceText("File"),
      kit::interfaceText("Export your data from YNAB, Monarch, Spendee, {app} or Mint as CSV and "
                         "choose the file. Its accounts, categories, payees and transfers come "
                         "with it, and nothing leaves this device.",
                         {{"app", std::string("Wallet")}}));
  choose_ = new ActionRow(kit::interfaceText("Choose the export"), "doc", ColorToken::accent);
  chooseRow_ = account_screens::rowFor(choose_);
  fileSection_->addRow(chooseRow_);
  // The same chooser serves both kinds of file: false here reads the export itself, true from the
  // extra section below reads a second file.
  connect(choose_, &QAbstractButton::clicked, this, [this] { openChooser(false); });
  fileNote_ = new Note(Field::file);
  fileSection_->addRow(paddedRow(fileNote_, 0));
  fromValue_ = app_import_view_parts::valueLabel();
  fromRow_ = account_screens::titledRow(kit::interfaceText("From"), fromValue_);
  fileSection_->addRow(fromRow_);
  transactionsValue_ = app_import_view_parts::valueLabel();
  transactionsRow_ =
      account_screens::titledRow(kit::interfaceText("Transactions"), transactionsValue_);
  fileSection_->addRow(transactionsRow_);
  categoriesValue_ = app_import_view_parts::valueLabel();
  categoriesRow_ = account_screens::titledRow(kit::interfaceText("Categories"), categoriesValue_);
  fileSection_->addRow(categoriesRow_);

  readsSection_ = form_->addSection(
      kit::interfaceText("How it reads"),
      kit::interfaceText(
          "Every date in this file reads both ways. Say which way the other app writes them."));
  accountsSection_ = form_->addSection(
      kit::interfaceText("Accounts"),
      kit::interfaceText("Each one becomes a new account, or goes into one you already have. "
                         "Transfers between them come in as transfers, and opening balances open "
                         "the new ones."));
  skip_ = new kit::TallyfernSwitch(kit::interfaceText("Leave out what is already there"));
  skip_->setAccessibleName(skip_->label());
  // Set before toggled is connected, so showing the model's starting value does not write it back.
  skip_->setChecked(model_->skipDuplicates());
  connect(skip_, &QAbstractButton::toggled, this,
          [this](bool on) { model_->setSkipDuplicates(on); });
  skipRow_ = paddedRow(skip_);
  accountsSection_->addRow(skipRow_);

  extraSection_ = form_->addSection(kit::interfaceText("A second file"), QStringLiteral(" "));
  extras_ = new AppImportExtraSection(
      *model_, *extraSection_, [this] { openChooser(true); }, this);

  categorySection_ = form_->addSection(
      QString(), kit::interfaceText("The other app's categories come as they were, matched to "
                                    "yours by name or made. Income with no category goes to "
                                    "Other."));
  // The setter drops an empty choice: a category can be replaced by another here, but not taken
  // away from the model.
  categoryMenu_ = new CategoryMenu(
      kit::Binding<std::optional<Uuid>>{[this] { return model_->spendingCategory(); },
                                        [this](std::optional<Uuid> id) {
                                          if (id) model_->setOtherSpending(id);
                                        }},
      app_import_view_parts::expenseCategories(store_), store_.mostUsedCategoryIDs(),
      std::string("Select"), CategoryKind::expense, &store_, "Spending with no category");
  categoryRow_ =
      account_screens::titledRow(kit::interfaceText("Spending with no category"), categoryMenu_);
  categorySection_->addRow(categoryRow_);
  categoryNote_ = new Note(Field::category);
  categorySection_->addRow(paddedRow(categoryNote_, 0));

  lastImportSection_ = form_->addSection(kit::interfaceText("Last import"));
  removedSection_ = form_->addSection();
  undo_ = new AppImportUndoSection(store_, *lastImportSection_, *removedSection_, this);
  // Undoing the last import can change what the rest of the sheet shows, so it takes the same path
  // as a change in the model.
  connect(undo_, &AppImportUndoSection::changed, this, [this] { refresh(); });

  doneSection_ = form_->addSection(kit::interfaceText("Done"));
  notesSection_ = form_->addSection();
  skippedSection_ = form_->addSection(kit::interfaceText("Skipped"));
  resultUndoSection_ = form_->addSection();
  // These four belong to the outcome. refresh() never sets their visibility; refreshOutcome()
  // hands them to the result section once there is one.
  for (kit::FormSection* section :
       {doneSection_, notesSection_, skippedSection_, resultUndoSection_})
    section->setVisible(false);
  kit::formChrome(form_);

  auto* stack = new kit::SheetStack(form_, this);
  stack->setTitle(kit::interfaceText("From another app"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  cancel_->setShortcut(QKeySequence::Cancel);
  stack->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  import_ = new kit::PillButton(kit::interfaceText("Import"), kit::PillButton::Kind::ink);
  import_->setAccessibleName(import_->text());
  stack->addToolbarItem(import_, kit::ToolbarPlacement::confirmation);
  connect(import_, &QAbstractButton::clicked, this, [this] { model_->press(); });
  // Shares the confirmation place with Import. refresh() shows Import without an outcome and Done
  // with one, so the two are not offered together.
  done_ = new kit::PillButton(kit::interfaceText("Done"), kit::PillButton::Kind::ink);
  done_->setAccessibleName(done_->text());
  stack->addToolbarItem(done_, kit::ToolbarPlacement::confirmation);
  connect(done_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  kit::sheetFrame(this, 520, 600);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack);

  // Comes last because it is given rows and controls that must exist by now. Dates are not
  // registered, just as note() has nothing for them.
  goesToMissing_ = std::make_unique<kit::GoesToMissing<Field>>(*form_, nullptr);
  goesToMissing_->setField(Field::file, chooseRow_, choose_);
  goesToMissing_->setField(Field::category, categoryRow_, categoryMenu_);
}

// Does nothing while a chooser is open or the model is working, so neither a second press nor the
// extra section's button can start another read over a running one.
void AppImportView::openChooser(bool forExtra) {
  if (chooser_ || model_->isWorking()) return;
  choosesExtra_ = forExtra;
  chooser_ = kit::filePanel(
      window(), kit::interfaceText(forExtra ? "Add a second file" : "Choose the export"),
      kit::FileFolder::imports);
  chooser_->setObjectName(QStringLiteral("appExportChooser"));
  chooser_->setFileMode(QFileDialog::ExistingFile);
  chooser_->setAcceptMode(QFileDialog::AcceptOpen);
  chooser_->setNameFilters({kit::interfaceText("Exports") + QStringLiteral(" (*.csv *.tsv *.txt)"),
                            kit::interfaceText("Any file") + QStringLiteral(" (*)")});
  // Closing deletes the dialog, which sets the QPointer chooser_ back to null and so lets
  // openChooser() run again.
  chooser_->setAttribute(Qt::WA_DeleteOnClose);
  // The purpose is captured by value, so the file goes to the reader this dialog was opened for.
  // Cancelling selects no file and leaves the model as it was.
  connect(chooser_, &QFileDialog::fileSelected, this, [this, forExtra](const QString& file) {
    if (file.isEmpty()) return;
    const std::filesystem::path path(file.toStdString());
    if (forExtra)
      model_->readExtra(path);
    else
      model_->readExport(path);
  });
  chooser_->open();
}

// Drops the rows made for the previous file and builds those of the current survey, or none when
// there is no survey. The number is noted first, so refresh() does not come back here until the
// model has moved on.
void AppImportView::rebuildSurvey() {
  builtFor_ = model_->surveyNumber();
  app_import_view_parts::empty(*readsSection_);
  dates_ = nullptr;
  currencyRow_ = nullptr;
  // The loop runs over a copy because rows are taken out on the way. The row of the skip switch
  // was made by build() and has to survive.
  for (QWidget* row : std::vector<QWidget*>(accountsSection_->rows()))
    if (row != skipRow_) {
      accountsSection_->takeRow(row);
      row->hide();
      row->deleteLater();
    }
  // These point into the rows just given up for deletion, so they are emptied before the early
  // return below, as dates_ and currencyRow_ were above.
  accountMenus_.clear();
  typeMenus_.clear();
  typeRows_.clear();
  countLabels_.clear();
  const std::optional<AppImportSurvey>& survey = model_->survey();
  if (!survey) return;

  const std::vector<DateFormatHint>& formats = survey->dateFormats;
  // A single possible format leaves nothing to ask. With none known every format is offered, and
  // with two, say day first and month first, just those two.
  if (formats.size() != 1) {
    std::vector<DateFormatHint> options =
        formats.empty() ? std::vector<DateFormatHint>(dateFormatHintAllCases.begin(),
                                                      dateFormatHintAllCases.end())
                        : formats;
    dates_ = kit::choiceMenu<DateFormatHint>(
        "Dates",
        kit::Binding<DateFormatHint>{[this] { return model_->dateFormat(); },
                                     [this](DateFormatHint hint) { model_->setDateFormat(hint); }},
        std::move(options), app_import_view_parts::dateFormatName, {}, true);
    readsSection_->addRow(paddedRow(dates_));
  }
  if (!survey->statesCurrency) {
    currencyRow_ = new CurrencyPickerRow(
        "Currency", true,
        kit::Binding<std::string>{
            [this] { return model_->currency(); },
            [this](std::string code) { model_->setCurrency(std::move(code)); }},
        store_);
    readsSection_->addRow(paddedRow(currencyRow_, 4));
  }
  // The footer says every date reads both ways, which holds only for two or more formats. With
  // none found the menu stands without it.
  readsSection_->footer()->setVisible(formats.size() >= 2);

  // Each account takes two rows, inserted ahead of the skip switch: the first account gets
  // positions 0 and 1, the second 2 and 3, and the switch ends up at 4.
  int at = 0;
  for (const AppImportSurvey::AccountLine& line : survey->accounts) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 8, 16, 8);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    auto* name =
        new KitLabel(QString::fromStdString(line.name), kit::TypeRamp::Step::body, ColorToken::ink);
    name->setTextFormat(Qt::PlainText);
    name->setWordWrap(true);
    names->addWidget(name);
    KitLabel* count = captionLabel(
        kit::interfaceText("{count, plural, one {# transaction} other {# transactions}}",
                           {{"count", line.movements}}));
    names->addWidget(count);
    layout->addLayout(names, 1);
    // The bindings outlive this loop and the survey it walks, so they keep the name by value and
    // not a reference to the line.
    const std::string lineName = line.name;
    // An account with no entry in targets() becomes a new one, so a missing name and the empty
    // option mean the same.
    kit::Binding<std::optional<Uuid>> target{
        [this, lineName]() -> std::optional<Uuid> {
          const auto found = model_->targets().find(lineName);
          if (found == model_->targets().end()) return std::nullopt;
          return found->second;
        },
        [this, lineName](std::optional<Uuid> id) { model_->setTarget(lineName, id); }};
    // The empty option comes first and reads "New account"; the existing accounts the model offers
    // for this line follow.
    std::vector<std::optional<Uuid>> options{std::nullopt};
    std::vector<Account> offered = model_->offeredAccounts(line);
    for (const Account& account : offered) options.emplace_back(account.id);
    auto* accountMenu = kit::choiceMenu<std::optional<Uuid>>(
        "Account", target, std::move(options),
        [offered](const std::optional<Uuid>& id) {
          if (id)
            for (const Account& account : offered)
              if (account.id == *id) return QString::fromStdString(account.name);
          return kit::interfaceText("New account");
        },
        {}, false);
    // All these menus are called "Account", so the description tells assistive technology which
    // account of the file each belongs to.
    accountMenu->picker()->setAccessibleDescription(QString::fromStdString(line.name));
    layout->addWidget(accountMenu, 0, Qt::AlignVCenter);
    accountsSection_->insertRow(at++, row);

    // Person is left out, so an imported account cannot be given that type here.
    std::vector<BuiltInAccountType> types;
    for (BuiltInAccountType type : builtInAccountTypeAllCases)
      if (type != BuiltInAccountType::person) types.push_back(type);
    // typeOf() wants the whole line, so the getter holds its own copy, for the same reason as
    // lineName.
    const AppImportSurvey::AccountLine copy = line;
    auto* typeMenu = kit::choiceMenu<BuiltInAccountType>(
        "Type",
        kit::Binding<BuiltInAccountType>{
            [this, copy] { return model_->typeOf(copy); },
            [this, lineName](BuiltInAccountType type) { model_->setType(lineName, type); }},
        std::move(types),
        [](const BuiltInAccountType& type) {
          return QString::fromStdString(accountTypeTitle(type));
        },
        {}, true);
    typeMenu->picker()->setAccessibleDescription(QString::fromStdString(line.name));
    auto* typeRow = new QWidget;
    auto* typeLayout = new QHBoxLayout(typeRow);
    typeLayout->setContentsMargins(32, 0, 16, 8);
    typeLayout->addWidget(typeMenu);
    accountsSection_->insertRow(at++, typeRow);

    // The four lists grow together, one entry per survey line. refreshAccounts() relies on this,
    // indexing them all by the same number.
    accountMenus_.push_back(accountMenu);
    typeMenus_.push_back(typeMenu);
    typeRows_.push_back(typeRow);
    countLabels_.push_back(count);
  }
}

// Brings the existing rows up to date without rebuilding them. It needs rows made for the present
// survey, which is why refresh() calls rebuildSurvey() earlier.
void AppImportView::refreshAccounts() {
  const std::optional<AppImportSurvey>& survey = model_->survey();
  if (!survey) return;
  for (std::size_t i = 0; i < survey->accounts.size() && i < accountMenus_.size(); ++i) {
    accountMenus_[i]->picker()->refresh();
    typeMenus_[i]->picker()->refresh();
    // A type is asked only for an account that will be created; one that goes into an existing
    // account already has its type.
    typeRows_[i]->setVisible(!model_->targets().contains(survey->accounts[i].name));
  }
  if (dates_) dates_->picker()->refresh();
  if (currencyRow_) currencyRow_->refresh();
  // Duplicates can only be met in accounts that already exist, so the switch shows once at least
  // one line has such a target.
  skipRow_->setVisible(!model_->targets().empty());
  // Qt emits toggled only when the state really changes, so setting the same value again does not
  // loop through the model.
  skip_->setChecked(model_->skipDuplicates());
}

// Builds the result section when an outcome appears and gives it up when the outcome goes. If both
// or neither are there it does nothing, so repeated refreshes keep the same section.
void AppImportView::refreshOutcome() {
  const bool hasOutcome = model_->outcome().has_value();
  if (hasOutcome && !result_) {
    result_ = std::make_unique<AppImportResultSection>(
        store_, *model_->outcome(),
        AppImportResultSection::Sections{*doneSection_, *notesSection_, *skippedSection_,
                                         *resultUndoSection_},
        [this] { model_->undone(); });
  } else if (!hasOutcome && result_) {
    // Its own undo may be what brought the form back: it goes once that ends.
    result_->clear();
    // release() empties result_ immediately, so result() is null from here on although the object
    // lives a little longer.
    result_.release()->deleteLater();
  }
}

// Safe to run as often as wanted, as everything is derived again from the model. Rebuilding comes
// before anything that reads the account rows, so menus and survey always match.
void AppImportView::refresh() {
  refreshOutcome();
  const bool hasOutcome = model_->outcome().has_value();
  const std::optional<AppImportSurvey>& survey = model_->survey();
  if (builtFor_ != model_->surveyNumber()) rebuildSurvey();

  const bool choosing = !hasOutcome;
  messageSection_->setVisible(choosing && model_->fileError().has_value());
  fileMessage_->setText(model_->fileError() ? QString::fromStdString(*model_->fileError())
                                            : QString());
  fileSection_->setVisible(choosing);
  choose_->setText(kit::interfaceText(survey ? "Choose a different file" : "Choose the export"));
  choose_->setAccessibleName(choose_->text());
  choose_->setEnabled(!model_->isWorking());
  fileSection_->footer()->setVisible(!survey);
  fromRow_->setVisible(survey.has_value());
  transactionsRow_->setVisible(survey.has_value());
  categoriesRow_->setVisible(survey.has_value());
  if (survey) {
    fromValue_->setText(app_import_texts::sourceName(survey->source));
    transactionsValue_->setText(QString::number(survey->movements));
    categoriesValue_->setText(QString::number(survey->categories));
  }

  const bool surveyed = choosing && survey.has_value();
  // Hidden when it would have no rows: one date format and a stated currency. One format without a
  // currency still shows it, with the currency picker alone.
  readsSection_->setVisible(surveyed &&
                            !(survey->dateFormats.size() == 1 && survey->statesCurrency));
  accountsSection_->setVisible(surveyed);
  extraSection_->setVisible(surveyed);
  categorySection_->setVisible(surveyed);
  if (surveyed) {
    refreshAccounts();
    extras_->refresh();
    // The store's categories may have changed since the menu was built, so the list is read again.
    categoryMenu_->setOptions(app_import_view_parts::expenseCategories(store_));
  }

  // The undo of the last import shows while a file is being chosen; it
  // loads again each time the form comes back to that.
  const bool showsUndo = choosing && !survey;
  // True only on the refresh where a survey or an outcome has just gone. On the first refresh both
  // flags are false, so nothing is loaded again.
  const bool comesBack = showsUndo && (hadSurvey_ || hadOutcome_);
  // Both flags are stored before load(): should that emit changed, the nested refresh() finds
  // nothing new and does not load a second time.
  hadSurvey_ = survey.has_value();
  hadOutcome_ = hasOutcome;
  if (comesBack) undo_->load();
  lastImportSection_->setVisible(showsUndo && undo_->last().has_value());
  removedSection_->setVisible(showsUndo && undo_->removed().has_value());

  cancel_->setVisible(!hasOutcome);
  import_->setVisible(!hasOutcome);
  import_->setEnabled(!model_->isWorking());
  done_->setVisible(hasOutcome);

  const std::optional<MissingField<Field>>& missing = model_->missing();
  const std::optional<Field> still = model_->stillMissing();
  fileNote_->follow(missing, still);
  // stillMissing() can name one field at most, so the category note gets its own answer: still
  // missing until a spending category is set, whatever the file's state.
  categoryNote_->follow(
      missing, model_->spendingCategory() ? std::nullopt : std::optional<Field>(Field::category));
  // refresh() runs for every change in the model, so the form is pointed at the missing field only
  // when that value differs from the one last passed on.
  if (missing != followed_) {
    followed_ = missing;
    goesToMissing_->update(missing);
  }
}

}  // namespace coffer
