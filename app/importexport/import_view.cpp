/*
 * Lays out the statement import sheet and redraws it from its StatementImportModel. build() makes
 * the lasting rows and wires the controls to the model, whose `changed` signal runs refresh(),
 * which shows, hides and fills rows according to the source, the mapping and the plan. Rows that
 * are costly to make or may hold the focus are remade when they differ from what `filledFor_`,
 * `doubtsShown_`, `payeesShown_` and `rowsFor_` remember. A tick in the preview goes to the model
 * and comes back through `toggled` to its own row. The sheet closes on `committed`, and its
 * destructor may open the import from another app.
 */
#include "app/importexport/import_view.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/accounts/account_screens_internal.h"
#include "app/categories/category_menu.h"
#include "app/importexport/import_doubt_words.h"
#include "app/importexport/import_payee_section.h"
#include "app/importexport/import_reading_sections.h"
#include "app/importexport/import_undo_section.h"
#include "app/importexport/statement_import_model.h"
#include "app/importexport/statement_preview_list.h"
#include "app/kit/amount_format.h"
#include "app/kit/amount_text.h"
#include "app/kit/choice_menu.h"
#include "app/kit/file_panel.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"
#include "app/navigation/navigator.h"
#include "core/dates/date_labels.h"
#include "core/support/app_language.h"

namespace coffer {

using account_screens::ActionRow;
using account_screens::captionLabel;
using account_screens::paddedRow;
using kit::ColorToken;
using kit::KitLabel;

namespace import_view_parts {

KitLabel* valueLabel(ColorToken token = ColorToken::inkSecondary) {
  auto* label = new KitLabel(QString(), kit::TypeRamp::Step::body, token);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// A source without a statement is taken as a CSV file. The switch has no default, so a format
// added to StatementFormat gives an empty name until it gets a case here.
QString formatName(const ImportSource& source) {
  const StatementFile* file = source.statement();
  if (!file) return QStringLiteral("CSV");
  switch (file->format) {
    case StatementFormat::ofx:
      return QStringLiteral("OFX");
    case StatementFormat::qif:
      return QStringLiteral("QIF");
    case StatementFormat::norma43:
      return QStringLiteral("Norma 43");
  }
  return QString();
}

void clearRows(kit::FormSection& section) {
  // The list is copied first because takeRow() changes the section while the loop runs. Rows are
  // deleted at once, so this must not be used on a row whose own signal is being handled;
  // refreshDoubts() defers its deletions for that reason.
  const std::vector<QWidget*> rows = section.rows();
  for (QWidget* row : rows) {
    section.takeRow(row);
    delete row;
  }
}

}  // namespace import_view_parts

ImportView::ImportView(CofferStore& store, Navigator* navigator, QWidget* parent)
    : QWidget(parent),
      store_(store),
      navigator_(navigator),
      model_(new StatementImportModel(store, this)) {
  // build() has to come before the first refresh(), which uses the widgets without checking them
  // for null.
  build();
  connect(model_, &StatementImportModel::changed, this, [this] { refresh(); });
  connect(model_, &StatementImportModel::committed, this, [this] { kit::dismissSheet(this); });
  refresh();
}

ImportView::~ImportView() {
  // The other import opens once this sheet is gone.
  if (opensAppImport_ && navigator_) {
    // A zero timer fires from the event loop, after this destructor has returned. The lambda
    // therefore holds its own copy of `navigator_` instead of `this`, and checks it again, since
    // the navigator may be gone by then.
    QTimer::singleShot(0, navigator_.data(), [navigator = navigator_] {
      if (navigator) navigator->setShowingAppImporter(true);
    });
  }
}

// Maps a field to the note under its row. A field added to the enum needs a case here, a note and
// a row in build(), and a place in the list refreshMissing() walks; without a case it gives null.
ImportView::Note* ImportView::note(Field field) const {
  switch (field) {
    case Field::file:
      return fileNote_;
    case Field::account:
      return accountNote_;
    case Field::category:
      return categoryNote_;
    case Field::doubts:
      return doubtsNote_;
    case Field::rows:
      return rowsNote_;
  }
  return nullptr;
}

void ImportView::openAppImport() {
  // Set before the dismissal because the destructor reads it to decide whether the other import
  // opens.
  opensAppImport_ = true;
  kit::dismissSheet(this);
}

// Runs once, from the constructor. Labels made here with an empty text get their words from the
// refresh methods, which also decide which rows show.
void ImportView::build() {
  form_ = new kit::Form;

  messageSection_ = form_->addSection();
  fileMessage_ = new KitLabel(QString(), kit::TypeRamp::Step::body, ColorToken::negative);
  fileMessage_->setTextFormat(Qt::PlainText);
  fileMessage_->setWordWrap(true);
  messageSection_->addRow(paddedRow(fileMessage_, 10));

  fileSection_ = form_->addSection(kit::interfaceText("File"));
  choose_ = new ActionRow(kit::interfaceText("Choose a file"), "doc", ColorToken::accent);
  QWidget* chooseRow = account_screens::rowFor(choose_);
  fileSection_->addRow(chooseRow);
  connect(choose_, &QAbstractButton::clicked, this, [this] { openChooser(); });
  fileNote_ = new Note(Field::file);
  fileSection_->addRow(paddedRow(fileNote_, 0));
  fileHint_ = captionLabel(kit::interfaceText(
      "Choose the statement file from your bank (CSV, OFX, QFX, QIF or Norma 43)."));
  fileSection_->addRow(paddedRow(fileHint_, 10));
  reading_ = captionLabel(kit::interfaceText("Loading"));
  fileSection_->addRow(paddedRow(reading_, 10));
  formatValue_ = import_view_parts::valueLabel();
  formatRow_ = account_screens::titledRow(kit::interfaceText("Format"), formatValue_);
  fileSection_->addRow(formatRow_);
  recordsValue_ = import_view_parts::valueLabel();
  recordsRow_ = account_screens::titledRow(kit::interfaceText("Records"), recordsValue_);
  fileSection_->addRow(recordsRow_);
  columnsValue_ = import_view_parts::valueLabel();
  columnsRow_ = account_screens::titledRow(kit::interfaceText("Match the columns"), columnsValue_);
  fileSection_->addRow(columnsRow_);

  fromAppSection_ = form_->addSection(
      QString(), kit::interfaceText("Coming from YNAB, Monarch, Spendee or {app}? Bring every "
                                    "account at once, with its categories and transfers.",
                                    {{"app", std::string("Wallet")}}));
  fromApp_ =
      new ActionRow(kit::interfaceText("From another app"), "arrow.down.doc", ColorToken::accent);
  fromAppSection_->addRow(account_screens::rowFor(fromApp_));
  connect(fromApp_, &QAbstractButton::clicked, this, [this] { openAppImport(); });
  lastImportSection_ = form_->addSection(kit::interfaceText("Last import"));
  removedSection_ = form_->addSection();
  // Fills these two sections and shows them by itself; this view hides them once a file has been
  // read.
  undo_ = new ImportUndoSection(store_, *lastImportSection_, *removedSection_, this);

  whereSection_ = form_->addSection(kit::interfaceText("Where it goes"));
  // The setter ignores an empty choice, so the menu can change the account but cannot clear it.
  // The category menu below follows the same rule.
  kit::Binding<std::optional<Uuid>> account{[this] { return model_->accountID(); },
                                            [this](std::optional<Uuid> id) {
                                              if (id) model_->chooseAccount(*id);
                                            }};
  // The list of choices is left empty because setEntries() below supplies them. The label is
  // looked up by id among the store's accounts, and an id that is not found reads "Select", just
  // as no id does.
  accountMenu_ = kit::menuPicker<std::optional<Uuid>>(
      kit::interfaceText("Account"), account, {}, [this](const std::optional<Uuid>& id) {
        if (id) {
          for (const Account& one : store_.accounts())
            if (one.id == *id) return QString::fromStdString(one.name);
        }
        return kit::interfaceText("Select");
      });
  // The accounts as they are at each opening.
  accountMenu_->setEntries([this, account] {
    std::vector<kit::MenuEntry> entries;
    for (const Account& one : store_.sharing().nonPersonAccounts()) {
      // Each choice keeps a copy of the id, because `one` refers to an element of a list that may
      // be gone when the user picks. The pick is written through the binding first and the menu
      // refreshed after, so that its label shows the new account.
      entries.push_back(kit::MenuChoice{QString::fromStdString(one.name),
                                        model_->accountID() == one.id,
                                        [this, account, id = one.id] {
                                          account.set(id);
                                          accountMenu_->refresh();
                                        }});
    }
    return entries;
  });
  QWidget* accountRow = account_screens::titledRow(kit::interfaceText("Account"), accountMenu_);
  whereSection_->addRow(accountRow);
  accountNote_ = new Note(Field::account);
  whereSection_->addRow(paddedRow(accountNote_, 0));
  categoryMenu_ = new CategoryMenu(
      kit::Binding<std::optional<Uuid>>{[this] { return model_->categoryID(); },
                                        [this](std::optional<Uuid> id) {
                                          if (id) model_->chooseCategory(*id);
                                        }},
      store_.categories(), store_.mostUsedCategoryIDs(), std::nullopt, std::nullopt, &store_);
  QWidget* categoryRow = account_screens::titledRow(kit::interfaceText("Category"), categoryMenu_);
  whereSection_->addRow(categoryRow);
  categoryNote_ = new Note(Field::category);
  whereSection_->addRow(paddedRow(categoryNote_, 0));
  whereSection_->addRow(paddedRow(captionLabel(kit::interfaceText(
      "Each transaction goes into its payee's default category, or else the one you choose; "
      "money coming in goes there only when it is an income category, else to Other. Your rules "
      "then sort them."))));
  currencyNotice_ = captionLabel(QString(), ColorToken::caution);
  whereSection_->addRow(paddedRow(currencyNotice_));

  columnsSection_ = form_->addSection(kit::interfaceText("Match the columns"));
  readingSection_ = form_->addSection(kit::interfaceText("Format"));
  doubtsSection_ = form_->addSection(
      kit::interfaceText("Check how it was read"),
      kit::interfaceText("This file can be read more than one way. Say whether each reading is "
                         "right before importing."));
  doubtsNote_ = new Note(Field::doubts);
  // The row is kept as well as its note because refreshDoubts() takes it out and puts it back
  // whenever it remakes the other rows.
  doubtsNoteRow_ = paddedRow(doubtsNote_, 0);
  doubtsSection_->addRow(doubtsNoteRow_);

  payeeSection_ = form_->addSection(kit::interfaceText("Payees in this file"));
  payees_ = new ImportPayeeSection(
      *payeeSection_,
      kit::Binding<StatementPayeeDecisions>{[this] { return model_->payeeDecisions(); },
                                            [this](StatementPayeeDecisions decisions) {
                                              model_->setPayeeDecisions(std::move(decisions));
                                            }},
      this);

  directionSection_ = form_->addSection();
  directionReading_ = new KitLabel(QString(), kit::TypeRamp::Step::body, ColorToken::ink);
  // The sentence can carry a column name from the file. As plain text, a header such as
  // "<b>Type</b>" shows as written instead of being read as markup.
  directionReading_->setTextFormat(Qt::PlainText);
  directionReading_->setWordWrap(true);
  directionSection_->addRow(paddedRow(directionReading_, 10));
  directionButton_ = new ActionRow(QString(), "arrow.up.arrow.down", ColorToken::accent);
  directionSection_->addRow(account_screens::rowFor(directionButton_));
  // Switches between no direction column and the one found at the first reading. If that was
  // column 3, a press while 3 is in use passes an empty value, and the next press passes 3 again.
  connect(directionButton_, &QAbstractButton::clicked, this, [this] {
    const ImportSource* source = model_->source();
    if (!source) return;
    model_->readDirectionFrom(
        model_->mapping().directionColumn ? std::nullopt : source->firstMapping.directionColumn);
  });

  countsSection_ = form_->addSection(kit::interfaceText("What will be imported"));
  readyValue_ = import_view_parts::valueLabel(ColorToken::ink);
  QWidget* readyRow = account_screens::titledRow(kit::interfaceText("Ready"), readyValue_);
  countsSection_->addRow(readyRow);
  rowsNote_ = new Note(Field::rows);
  countsSection_->addRow(paddedRow(rowsNote_, 0));
  duplicatesValue_ = import_view_parts::valueLabel(ColorToken::caution);
  duplicatesRow_ =
      account_screens::titledRow(kit::interfaceText("Possible duplicates"), duplicatesValue_);
  countsSection_->addRow(duplicatesRow_);
  totalsValue_ = import_view_parts::valueLabel(ColorToken::caution);
  totalsRow_ = account_screens::titledRow(kit::interfaceText("Totals in the file"), totalsValue_);
  countsSection_->addRow(totalsRow_);
  failuresValue_ = import_view_parts::valueLabel(ColorToken::negative);
  failuresRow_ =
      account_screens::titledRow(kit::interfaceText("Rows that could not be read"), failuresValue_);
  countsSection_->addRow(failuresRow_);
  // From here to the end of the section the rows are made once and then shown as they apply: the
  // progress while committing, the others according to the plan's balance.
  progress_ = captionLabel(QString());
  progress_->setObjectName(QStringLiteral("importProgress"));
  countsSection_->addRow(paddedRow(progress_));
  balanceNotice_ = captionLabel(QString(), ColorToken::caution);
  balanceNotice_->setObjectName(QStringLiteral("balanceNotice"));
  countsSection_->addRow(paddedRow(balanceNotice_));
  balanceRows_ = captionLabel(QString());
  countsSection_->addRow(paddedRow(balanceRows_));
  balanceAfter_ = captionLabel(QString());
  balanceAfter_->setObjectName(QStringLiteral("balanceAfter"));
  countsSection_->addRow(paddedRow(balanceAfter_));
  balanceDifference_ = captionLabel(QString(), ColorToken::caution);
  balanceDifference_->setObjectName(QStringLiteral("balanceDifference"));
  countsSection_->addRow(paddedRow(balanceDifference_));

  previewSection_ = form_->addSection(kit::interfaceText("Preview"));
  previewList_ = new StatementPreviewList;
  previewSection_->addRow(previewList_);
  // The list asks and the model decides: a press sends the row's index, which is the candidate's
  // index in the plan, and the tick is drawn from the answer below.
  connect(&previewList_->rows(), &StatementPreviewModel::toggleRequested, this,
          [this](std::size_t index) { model_->toggle(index); });
  // The tick shown is read back from the plan instead of being flipped here, so the list cannot
  // drift from what will be imported. The bounds check covers a plan that is absent or shorter
  // than the index.
  connect(model_, &StatementImportModel::toggled, this, [this](std::size_t index) {
    const ImportPlan* plan = model_->plan();
    if (plan && index < plan->candidates.size())
      previewList_->rows().setSelected(index, plan->candidates[index].isSelected);
  });
  skippedSection_ = form_->addSection(kit::interfaceText("Skipped"));
  kit::formChrome(form_);

  auto* stack = new kit::SheetStack(form_, this);
  stack->setTitle(kit::interfaceText("Import"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  stack->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  cancel_->setShortcut(QKeySequence::Cancel);
  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  import_ = new kit::PillButton(QString(), kit::PillButton::Kind::ink);
  stack->addToolbarItem(import_, kit::ToolbarPlacement::confirmation);
  connect(import_, &QAbstractButton::clicked, this, [this] { model_->press(); });
  kit::sheetFrame(this, 520, 640);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack);

  // Comes last because it is given rows and controls made above. Each field is tied to its row,
  // and to the control in it where there is one; doubts point at the whole section, since their
  // rows are remade.
  goesToMissing_ = std::make_unique<kit::GoesToMissing<Field>>(*form_, nullptr);
  goesToMissing_->setField(Field::file, chooseRow, choose_);
  goesToMissing_->setField(Field::account, accountRow, accountMenu_);
  goesToMissing_->setField(Field::category, categoryRow, categoryMenu_);
  goesToMissing_->setField(Field::doubts, doubtsSection_);
  goesToMissing_->setField(Field::rows, readyRow);
}

void ImportView::openChooser() {
  // One chooser at a time, and none while a file is being read, so that two files do not compete
  // to be the source.
  if (chooser_ || model_->isReading()) return;
  chooser_ =
      kit::filePanel(window(), kit::interfaceText("Choose a file"), kit::FileFolder::imports);
  chooser_->setObjectName(QStringLiteral("statementChooser"));
  chooser_->setFileMode(QFileDialog::ExistingFile);
  chooser_->setAcceptMode(QFileDialog::AcceptOpen);
  chooser_->setNameFilters(
      {kit::interfaceText("Statements") +
           QStringLiteral(" (*.csv *.tsv *.txt *.ofx *.qfx *.qif *.n43 *.aeb *.xml)"),
       kit::interfaceText("Any file") + QStringLiteral(" (*)")});
  chooser_->setAttribute(Qt::WA_DeleteOnClose);
  connect(chooser_, &QFileDialog::fileSelected, this, [this](const QString& file) {
    // An empty name cannot be opened, so the model is told that the chooser failed instead of
    // being handed an empty path.
    if (file.isEmpty()) {
      model_->chooserFailed();
      return;
    }
    model_->readFile(std::filesystem::path(file.toStdString()));
  });
  // open() returns at once; the choice comes later through fileSelected, which is why the handler
  // is connected first.
  chooser_->open();
}

// Runs whole at each change of the model, so each step must be cheap when nothing of its own
// changed. refreshMissing() goes last, once the other steps have shown, hidden or remade the rows
// its notes and targets belong to.
void ImportView::refresh() {
  refreshFile();
  refreshReading();
  refreshDoubts();
  refreshDirection();
  refreshPlan();
  refreshMissing();
}

void ImportView::refreshDirection() {
  const ImportSource* source = model_->source();
  const std::optional<std::int64_t> now = model_->mapping().directionColumn;
  const std::optional<std::int64_t> first =
      source ? source->firstMapping.directionColumn : std::nullopt;
  // The section applies to a CSV file with a direction column in use or one found at the first
  // reading. Testing `first` as well keeps the button in place after the user drops the column:
  // with `first` 3 and `now` empty, it offers to bring column 3 back.
  directionSection_->setVisible(source && source->csv() && (now || first));
  if (!source || !(now || first)) return;
  if (now) {
    const std::string column = ImportDoubtWords::columnName(*source, *now).toStdString();
    directionReading_->setText(kit::interfaceText(
        "Money out and money in are told apart by {column}.", {{"column", column}}));
    directionButton_->setText(
        kit::interfaceText("Read the amounts without {column}", {{"column", column}}));
  } else {
    const std::string column = ImportDoubtWords::columnName(*source, *first).toStdString();
    directionReading_->setText(kit::interfaceText("The amounts are read as they are written."));
    directionButton_->setText(
        kit::interfaceText("Tell money out and money in apart by {column}", {{"column", column}}));
  }
  directionButton_->setAccessibleName(directionButton_->text());
}

// Updates the import button and the notes about missing fields. The count on the button follows
// the ticked rows, so 12 candidates with 2 unticked read "Import 10".
void ImportView::refreshMissing() {
  // Before a file is read there is nothing to count.
  if (const ImportPlan* plan = model_->plan()) {
    import_->setText(
        kit::interfaceText("Import {count,number,integer}", {{"count", plan->selectedCount()}}));
  } else {
    import_->setText(kit::interfaceText("Import"));
  }
  import_->setAccessibleName(import_->text());
  // Disabled during a commit, but not while a field is missing: a press then still reaches the
  // model.
  import_->setEnabled(!model_->isCommitting());
  const std::optional<MissingField<Field>>& missing = model_->missing();
  // `missing` is what the model has recorded, while `still` is what is lacking at this moment. The
  // notes get both, so they can tell a field that has been filled in since from one that still
  // lacks a value.
  std::optional<Field> still;
  if (auto lack = model_->firstMissing()) still = lack->field;
  for (Note* one : {fileNote_, accountNote_, categoryNote_, doubtsNote_, rowsNote_})
    one->follow(missing, still);
  // refresh() runs for many unrelated changes; comparing with `followed_` passes a missing field
  // on once, when it changes, and not at each redraw.
  if (missing != followed_) {
    followed_ = missing;
    goesToMissing_->update(missing);
  }
}

// Sets what depends on there being a source, before and after a file is read. Visibility is
// settled ahead of the early return, so the rows of a former source do not stay on screen when
// there is none.
void ImportView::refreshFile() {
  const std::optional<std::string>& message = model_->fileError();
  messageSection_->setVisible(message.has_value());
  fileMessage_->setText(message ? QString::fromStdString(*message) : QString());
  const ImportSource* source = model_->source();
  choose_->setText(kit::interfaceText(source ? "Choose a different file" : "Choose a file"));
  choose_->setAccessibleName(choose_->text());
  choose_->setEnabled(!model_->isReading());
  // The label sits in a padded row; hiding the parent removes the padding along with the text.
  fileHint_->parentWidget()->setVisible(!source);
  reading_->parentWidget()->setVisible(model_->isReading());
  formatRow_->setVisible(source != nullptr);
  recordsRow_->setVisible(source != nullptr);
  columnsRow_->setVisible(source && source->csv());
  whereSection_->setVisible(source != nullptr);
  fromAppSection_->setVisible(!source);
  // Hidden while a file is in hand. There is no branch that shows them, because ImportUndoSection
  // does that from what it has loaded.
  if (source) {
    lastImportSection_->setVisible(false);
    removedSection_->setVisible(false);
  }
  const std::optional<std::string> notice = model_->currencyNotice();
  currencyNotice_->parentWidget()->setVisible(notice.has_value());
  currencyNotice_->setText(notice ? QString::fromStdString(*notice) : QString());
  if (!source) return;
  formatValue_->setText(import_view_parts::formatName(*source));
  recordsValue_->setText(QString::number(source->recordCount()));
  if (const CSVDocument* document = source->csv())
    columnsValue_->setText(QString::number(document->headers.size()));
  accountMenu_->refresh();
}

// Fills the column and format menus once for each source, known by its number, and afterwards just
// brings their values up to date. The menus write the mapping and then call `onChange`; refilling
// on every change would remove the very menu the user has just used.
void ImportView::refreshReading() {
  const ImportSource* source = model_->source();
  columnsSection_->setVisible(source && source->csv());
  readingSection_->setVisible(source != nullptr);
  if (!source) return;
  if (filledFor_ == model_->sourceNumber()) {
    // A reading chosen for a doubt shows in the menus too.
    if (model_->mapping() == mappingShown_) return;
    mappingShown_ = model_->mapping();
    // The menus are found by type because the sections that made them keep no list. Each picker
    // reads its value again through the binding.
    for (kit::FormSection* section : {columnsSection_, readingSection_})
      for (kit::ChoiceMenu* menu : section->findChildren<kit::ChoiceMenu*>())
        menu->picker()->refresh();
    return;
  }
  filledFor_ = model_->sourceNumber();
  // Stored before filling, so the next refresh of the same source returns early unless the mapping
  // has changed since.
  mappingShown_ = model_->mapping();
  kit::Binding<ImportMapping> mapping{[this] { return model_->mapping(); },
                                      [this](ImportMapping value) { model_->setMapping(value); }};
  // Writing the mapping and rebuilding are separate steps: a menu sets its field through the
  // binding first, so rebuild() works from the new value.
  auto onChange = [this] { model_->rebuild(); };
  if (const CSVDocument* document = source->csv())
    ImportColumnsSection::fill(*columnsSection_, document->headers, mapping, onChange,
                               source->firstLineIsData);
  else
    import_view_parts::clearRows(*columnsSection_);
  // Filled for every kind of file, with the decimal menu left out unless the source is a CSV one.
  // Other files have no columns to match, so the menus of an earlier CSV file are cleared just
  // above.
  ImportReadingSection::fill(*readingSection_, mapping, source->isDateFormatAmbiguous(),
                             source->csv() != nullptr, onChange);
}

// Remakes the rows when the doubts differ from those last shown, an answer included. Equal doubts
// leave the rows alone, which keeps their focus; the count is compared too, so that a list whose
// rows were not made is not taken as done.
void ImportView::refreshDoubts() {
  const std::vector<StatementImportModel::Doubt> doubts = model_->doubts();
  const ImportSource* source = model_->source();
  doubtsSection_->setVisible(source && !doubts.empty());
  if (doubts == doubtsShown_ && doubtRows_.size() == doubts.size()) return;
  doubtsShown_ = doubts;
  // Taken out first so that the loop below, which discards the rows it finds in the section,
  // spares the note. Both ways out of this method put it back at the end.
  doubtsSection_->takeRow(doubtsNoteRow_);
  // A row's own press can land here: the old rows are hidden, which moves
  // the focus off them, and deleted once the press is over.
  std::optional<CSVMapping::Choice> focused;
  for (const DoubtRow& row : doubtRows_)
    for (QWidget* part : {static_cast<QWidget*>(row.otherWay), static_cast<QWidget*>(row.keep)})
      if (part && part->hasFocus()) focused = row.choice;
  const std::vector<QWidget*> oldRows = doubtsSection_->rows();
  for (QWidget* row : oldRows) {
    doubtsSection_->takeRow(row);
    row->hide();
    row->deleteLater();
  }
  doubtRows_.clear();
  if (!source) {
    doubtsSection_->addRow(doubtsNoteRow_);
    return;
  }
  for (const StatementImportModel::Doubt& doubt : doubts) {
    DoubtRow row{.choice = doubt.choice};
    row.reading = new KitLabel(ImportDoubtWords::reading(doubt, *source, store_.today()),
                               kit::TypeRamp::Step::body, ColorToken::ink);
    row.reading->setTextFormat(Qt::PlainText);
    row.reading->setWordWrap(true);
    doubtsSection_->addRow(paddedRow(row.reading, 10));
    row.otherWay = new ActionRow(ImportDoubtWords::otherWay(doubt, *source),
                                 "arrow.triangle.2.circlepath", ColorToken::accent);
    doubtsSection_->addRow(account_screens::rowFor(row.otherWay));
    connect(row.otherWay, &QAbstractButton::clicked, this,
            [this, choice = doubt.choice] { model_->answerDoubt(choice, true); });
    // An answered doubt loses its "That's right" button but keeps the other one, so the user can
    // still change the reading. `keep` stays null then, which the focus search above allows for.
    if (!doubt.answered) {
      row.keep = new ActionRow(kit::interfaceText("That's right"), "checkmark", ColorToken::accent);
      doubtsSection_->addRow(account_screens::rowFor(row.keep));
      connect(row.keep, &QAbstractButton::clicked, this,
              [this, choice = doubt.choice] { model_->answerDoubt(choice, false); });
    }
    // The focus goes to the other-way button even if it was on "That's right", since answering
    // removes that one. With no focus remembered, the comparison is false for each doubt.
    if (focused == doubt.choice) row.otherWay->setFocus(Qt::OtherFocusReason);
    doubtRows_.push_back(row);
  }
  doubtsSection_->addRow(doubtsNoteRow_);
}

// Compares the file's closing balance with what the account would hold. No balance hides both
// lines; equal balances keep the first line and hide the difference.
void ImportView::refreshBalanceAfter() {
  const std::optional<StatementImportModel::BalanceAfter> balance = model_->balanceAfterImport();
  balanceAfter_->parentWidget()->setVisible(balance.has_value());
  balanceDifference_->parentWidget()->setVisible(balance && !balance->agrees);
  if (!balance) return;
  // Asked at each refresh, so amounts in these sentences are masked when the user hides them
  // elsewhere.
  const bool hidden = kit::hidesAmounts(this);
  const auto shown = [&](const Money& money) { return kit::shownAmountText(money, hidden); };
  balanceAfter_->setText(
      kit::interfaceText("The file ends at {file}; after the import this account holds {after}.",
                         {{"file", shown(balance->file)}, {"after", shown(balance->after)}}));
  if (balance->agrees) return;
  // Copied from `after` so that the fields other than `minorUnits` carry over. The sign tells the
  // direction: 12000 after the import against 10000 in the file gives 2000, and the reverse gives
  // -2000.
  Money difference = balance->after;
  // The builtin reports a result that does not fit instead of wrapping round. The difference line
  // is then hidden, as there is no right figure to show, while the line with both balances stays.
  if (__builtin_sub_overflow(balance->after.minorUnits, balance->file.minorUnits,
                             &difference.minorUnits)) {
    balanceDifference_->parentWidget()->setVisible(false);
    return;
  }
  balanceDifference_->setText(kit::interfaceText(
      "They differ by {difference}: the account may already hold some of these movements, "
      "or its opening balance may count the file's balance a second time.",
      {{"difference", shown(difference)}}));
}

// Draws the plan in two parts: counts, notices and balance at each refresh, then the preview and
// skipped lines once for each plan number.
void ImportView::refreshPlan() {
  const ImportPlan* plan = model_->plan();
  // The payee rows are left alone while the proposals are the same. Without a plan they are shown
  // anew each time.
  if (model_->payeeProposals() != payeesShown_ || !plan) {
    payeesShown_ = model_->payeeProposals();
    payees_->show(payeesShown_, store_.payeeMatcher());
  }
  countsSection_->setVisible(plan != nullptr);
  previewSection_->setVisible(plan && !plan->candidates.empty());
  skippedSection_->setVisible(plan && !plan->failures.empty());
  progress_->parentWidget()->setVisible(model_->isCommitting());
  if (model_->isCommitting())
    progress_->setText(kit::interfaceText(
        "Importing {done,number,integer} of {total,number,integer}\u2026",
        {{"done", model_->committedCount()}, {"total", model_->committingCount()}}));
  // `rowsFor_` is 0 when no plan's rows are on screen, so an empty preview is not reset at every
  // refresh. The skipped lines are cleared too, or those of the former file would remain in the
  // hidden section.
  if (!plan) {
    if (rowsFor_ != 0) previewList_->rows().setRows({});
    rowsFor_ = 0;
    import_view_parts::clearRows(*skippedSection_);
    return;
  }
  // Stands above the plan number test because ticking a row changes this count without making a
  // new plan.
  readyValue_->setText(QString::number(plan->selectedCount()));
  const std::int64_t duplicates = plan->duplicateCount();
  duplicatesRow_->setVisible(duplicates > 0);
  duplicatesValue_->setText(QString::fromStdString(localizedInAppLanguage(
      "{count,number,integer}, left unchecked", {{"count", std::int64_t{duplicates}}})));
  const std::int64_t totals = plan->totalCount();
  totalsRow_->setVisible(totals > 0);
  totalsValue_->setText(QString::fromStdString(localizedInAppLanguage(
      "{count,number,integer}, left unchecked", {{"count", std::int64_t{totals}}})));
  refreshBalanceAfter();
  failuresRow_->setVisible(!plan->failures.empty());
  failuresValue_->setText(QString::number(plan->failures.size()));
  const std::vector<std::int64_t>& breaks = plan->balanceBreaks;
  balanceNotice_->parentWidget()->setVisible(!breaks.empty());
  balanceRows_->parentWidget()->setVisible(!breaks.empty());
  if (!breaks.empty()) {
    balanceNotice_->setText(kit::interfaceText(
        "The amounts do not add up to the file's balance from row {row,number,integer}",
        {{"row", breaks.front()}}));
    // Joins the first `kSkippedLines` row numbers: breaks at rows 4 and 9 give "4, 9", with no
    // comma before the first because `i` is 0 there. A longer list ends in an ellipsis, so it is
    // not read as complete.
    std::string rows;
    for (std::size_t i = 0; i < breaks.size() && i < kSkippedLines; ++i)
      rows += (i ? ", " : "") + std::to_string(breaks[i]);
    if (breaks.size() > kSkippedLines) rows += ", \u2026";
    balanceRows_->setText(kit::interfaceText("Rows that do not add up: {rows}", {{"rows", rows}}));
  }
  // The rows and the skipped lines are made once a plan; a tick changes
  // its row alone.
  if (rowsFor_ == model_->planNumber()) return;
  // Noted before the rows are made; later refreshes of this plan stop at the test above, so
  // anything a tick can change must be drawn before that test.
  rowsFor_ = model_->planNumber();

  const icu::Locale locale = interfaceLocale();
  const std::int64_t year = store_.today().year;
  // These words are the same for every row, so they are looked up once here and not again for each
  // candidate.
  const std::string duplicate = kit::interfaceText(": possible duplicate").toStdString();
  const std::string total = kit::interfaceText(": a total, not a movement").toStdString();
  const std::string closing =
      kit::interfaceText(": the file's closing balance, not a movement").toStdString();
  const std::string noPayee = kit::interfaceText("No payee").toStdString();
  // Dates repeat over a long file: each is written once.
  std::unordered_map<std::int64_t, std::string> labels;
  std::vector<StatementPreviewRow> rows;
  rows.reserve(plan->candidates.size());
  for (std::size_t i = 0; i < plan->candidates.size(); ++i) {
    const ImportCandidate& candidate = plan->candidates[i];
    // Keyed by the day number: three movements on one day format the date once and find it twice.
    auto label = labels.find(candidate.date.daysSinceEpoch());
    if (label == labels.end())
      label =
          labels.emplace(candidate.date.daysSinceEpoch(), shortLabel(candidate.date, locale, year))
              .first;
    // A copy, because the remarks belong to this row and the stored label must stay bare for
    // others of the same day. A candidate that is both a duplicate and a total gets both remarks,
    // the duplicate first.
    std::string date = label->second;
    if (candidate.isDuplicate) date += duplicate;
    if (candidate.isTotal) date += candidate.isClosingBalance ? closing : total;
    // `index` is the candidate's place in the plan and comes back in toggleRequested. No candidate
    // may be left out or reordered here without keeping that number right, or a tick would fall on
    // another movement.
    rows.push_back({.index = i,
                    .payee = candidate.payee ? *candidate.payee : noPayee,
                    .date = std::move(date),
                    .amount = candidate.amount,
                    .isSelected = candidate.isSelected,
                    .isDuplicate = candidate.isDuplicate,
                    .isTotal = candidate.isTotal});
  }
  previewList_->rows().setRows(std::move(rows));
  // Rows of the former plan go first, since the loop below adds without replacing.
  import_view_parts::clearRows(*skippedSection_);
  // Each line becomes a widget, so a badly read file is held to `kSkippedLines` of them; the
  // failures row above still gives the full count. The type is spelled out because std::min needs
  // both arguments to have the same one.
  const std::size_t skipped = std::min<std::size_t>(plan->failures.size(), kSkippedLines);
  for (std::size_t i = 0; i < skipped; ++i) {
    const ImportFailure& failure = plan->failures[i];
    const std::string text = localizedInAppLanguage(
        "Line {line,number,integer}: {reason}",
        {{"line", std::int64_t{failure.line}}, {"reason", importFailureMessage(failure)}});
    skippedSection_->addRow(paddedRow(captionLabel(QString::fromStdString(text))));
  }
}

}  // namespace coffer
