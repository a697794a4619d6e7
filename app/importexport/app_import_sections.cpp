/*
 * Turns the result of an import, the model's second files and the latest stored import into rows
 * of form sections that the caller owns. The three classes keep pointers or references to those
 * sections, put rows in, take them out and hide what has nothing to show. Store calls answer later
 * through deliverTo, while the second files are read from and changed in the model directly. Both
 * undo paths run the same way: ask opens a confirmation, its acceptance calls undo, and the
 * store's answer then updates the screen.
 */
#include "app/importexport/app_import_sections.h"

#include <QHBoxLayout>
#include <utility>

#include "app/accounts/account_screens_internal.h"
#include "app/importexport/app_import_model.h"
#include "app/importexport/import_undo_section.h"
#include "app/kit/choice_menu.h"
#include "app/kit/design_tokens.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/theme.h"
#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"
#include "app/support/late_answer.h"

namespace coffer {

using account_screens::ActionRow;
using account_screens::captionLabel;
using account_screens::paddedRow;
using kit::ColorToken;
using kit::KitLabel;

namespace app_import_texts {

QString sourceName(std::string_view key) {
  return QString::fromStdString(StoreImports::appImportSourceName(key));
}

// Goes through the source's text key, so an enum value and its stored key give the same name.
QString sourceName(AppExportSource source) { return sourceName(toText(source)); }

// Stops at kDuplicateLines without a mark for the rest: 25 line numbers give the first 20, and an
// empty list gives an empty string.
QString duplicateLines(const std::vector<std::int64_t>& lines) {
  QStringList shown;
  for (std::size_t i = 0; i < lines.size() && i < AppImportResultSection::kDuplicateLines; ++i)
    shown.push_back(QString::number(lines[i]));
  return shown.join(QStringLiteral(", "));
}

// The whole sentence is chosen by file, not pieced together, so each form is one message key of
// its own. The reason is text already made by importFailureMessage.
QString failureLine(const ImportFailure& failure) {
  const char* key = failure.inSecondFile ? "Second file, line {line,number,integer}: {reason}"
                                         : "Line {line,number,integer}: {reason}";
  return kit::interfaceText(
      key, {{"line", std::int64_t{failure.line}}, {"reason", importFailureMessage(failure)}});
}

// Tells the two kinds of rows apart by the variant's alternative: a plan of 3 rows reads "Budget:
// 3 lines". What is not a plan must hold balances, since std::get throws on another alternative.
QString extraFileDescription(const AppExtraFile& file) {
  if (const auto* plan = std::get_if<AppExtraFile::Plan>(&file.rows))
    return kit::interfaceText("Budget: {count, plural, one {# line} other {# lines}}",
                              {{"count", static_cast<std::int64_t>(plan->size())}});
  const auto& balances = std::get<AppExtraFile::Balances>(file.rows);
  return kit::interfaceText("Balances: {count, plural, one {# line} other {# lines}}",
                            {{"count", static_cast<std::int64_t>(balances.size())}});
}

QString undoMessage() {
  return kit::interfaceText(
      "This removes its transactions, including any you changed since, its budget, and the "
      "accounts, categories and payees it made that nothing else uses. Transactions you attached "
      "a photo or a document to stay.");
}

}  // namespace app_import_texts

namespace app_import_section_parts {

// Detaches each row from the section and disposes of it; the section itself stays and can be
// filled again.
void empty(kit::FormSection& section) {
  // A copy of the list, so taking rows out does not disturb the loop that walks it.
  const std::vector<QWidget*> rows = section.rows();
  for (QWidget* row : rows) {
    section.takeRow(row);
    // Deletion waits for the event loop, because a row may hold the very button whose click is
    // still being handled. Until then the row is hidden, so it does not linger on screen.
    row->deleteLater();
    row->hide();
  }
}

KitLabel* plainLabel(const QString& text, kit::TypeRamp::Step step, ColorToken token) {
  auto* label = new KitLabel(text, step, token);
  // Without the plain format Qt would guess, and text that looks like markup would be rendered as
  // rich text.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

// The title is a message key, looked up here, so callers pass the untranslated English text.
QWidget* countRow(const char* title, std::int64_t count) {
  auto* value = new KitLabel(QString::number(count), kit::TypeRamp::Step::body, ColorToken::ink);
  value->setTextFormat(Qt::PlainText);
  return account_screens::titledRow(kit::interfaceText(title), value);
}

}  // namespace app_import_section_parts

// The outcome.

AppImportResultSection::AppImportResultSection(CofferStore& store, AppImportOutcome outcome,
                                               Sections sections, std::function<void()> onUndone,
                                               QObject* parent)
    : QObject(parent),
      store_(store),
      outcome_(std::move(outcome)),
      onUndone_(std::move(onUndone)),
      done_(&sections.done),
      notes_(&sections.notes),
      skipped_(&sections.skipped),
      undoSection_(&sections.undo) {
  using app_import_section_parts::countRow;
  // The sections outlive this object and may still hold an earlier outcome's rows. Emptying them
  // first also lets the visibility of the notes be judged by their rows further down.
  for (kit::FormSection* section : {done_, notes_, skipped_, undoSection_})
    app_import_section_parts::empty(*section);

  // The headline is added even for 0 transactions; the counts after it get a row only when above
  // zero.
  headline_ = app_import_section_parts::plainLabel(
      kit::interfaceText("{count, plural, one {# transaction} other {# transactions}} brought in.",
                         {{"count", outcome_.movements}}),
      kit::TypeRamp::Step::bodyStrong, ColorToken::ink);
  done_->addRow(paddedRow(headline_, 10));
  if (outcome_.accounts > 0) done_->addRow(countRow("New accounts", outcome_.accounts));
  if (outcome_.categories > 0) done_->addRow(countRow("New categories", outcome_.categories));
  if (outcome_.assignments > 0) done_->addRow(countRow("Budget assignments", outcome_.assignments));
  if (outcome_.duplicates > 0) {
    done_->addRow(countRow("Already there, left out", outcome_.duplicates));
    // The count above is complete while this list is capped: 25 duplicates show 25 there and 20
    // line numbers here.
    done_->addRow(paddedRow(captionLabel(kit::interfaceText(
        "Lines {lines} of the file.",
        {{"lines", app_import_texts::duplicateLines(outcome_.duplicateLines).toStdString()}}))));
  }
  done_->setVisible(true);

  // Each note stands on its own condition, so an outcome can bring none, some or all four.
  if (outcome_.unpairedTransfers > 0)
    notes_->addRow(paddedRow(captionLabel(kit::interfaceText(
        "Transfers with no other side in the file: {count,number,integer}. They are filed under "
        "their own category, so each account still adds up. Move them to the right account if "
        "you know it.",
        {{"count", outcome_.unpairedTransfers}}))));
  if (outcome_.openingsKept > 0)
    notes_->addRow(
        paddedRow(captionLabel(kit::interfaceText("Accounts you already had keep their own opening "
                                                  "balance."))));
  if (outcome_.openingsFromBalances > 0)
    notes_->addRow(paddedRow(captionLabel(kit::interfaceText(
        "{count, plural, one {# new account} other {# new accounts}} opened so its last balance "
        "in the file holds.",
        {{"count", outcome_.openingsFromBalances}}))));
  if (outcome_.assignmentsKept > 0)
    notes_->addRow(paddedRow(captionLabel(kit::interfaceText(
        "Budget you had already assigned stays as it was: {count,number,integer} of the file's "
        "left out.",
        {{"count", outcome_.assignmentsKept}}))));
  // With no note added the section is hidden, so no empty block is left between its neighbours.
  notes_->setVisible(!notes_->rows().empty());

  // Up to kFailureLines refusals are spelled out and the rest are summed up: 11 failures give 8
  // lines and "And 3 more.", while exactly 8 give no closing line. The test also keeps the
  // unsigned subtraction from wrapping.
  const std::size_t failures = outcome_.failures.size();
  for (std::size_t i = 0; i < failures && i < kFailureLines; ++i)
    skipped_->addRow(paddedRow(captionLabel(app_import_texts::failureLine(outcome_.failures[i]))));
  if (failures > kFailureLines)
    skipped_->addRow(paddedRow(captionLabel(
        kit::interfaceText("And {count,number,integer} more.",
                           {{"count", static_cast<std::int64_t>(failures - kFailureLines)}}))));
  skipped_->setVisible(failures > 0);

  // The undo needs the import's id; an outcome without one gets no button and its section stays
  // hidden.
  if (outcome_.importID) {
    undo_ = new ActionRow(kit::interfaceText("Undo this import"), "arrow.uturn.backward",
                          ColorToken::negative);
    undo_->setAccessibleName(undo_->text());
    undoSection_->addRow(account_screens::rowFor(undo_));
    connect(undo_, &QAbstractButton::clicked, this, [this] { ask(undo_->window()); });
  }
  undoSection_->setVisible(outcome_.importID.has_value());
}

AppImportResultSection::~AppImportResultSection() {
  // An open confirmation must not outlast the section it would act for. Rejecting it does not emit
  // accepted, so nothing is undone; the QPointer is null if the dialog is already gone.
  if (confirmation_) confirmation_->reject();
}

void AppImportResultSection::clear() {
  // Closes the question before the rows it belongs to are taken away. The outcome itself is kept.
  if (confirmation_) confirmation_->reject();
  for (kit::FormSection* section : {done_, notes_, skipped_, undoSection_}) {
    app_import_section_parts::empty(*section);
    section->setVisible(false);
  }
}

// Asks before undoing; without an import id it does nothing. An earlier question is rejected
// first, so one confirmation at a time is open.
void AppImportResultSection::ask(QWidget* over) {
  if (!outcome_.importID) return;
  if (confirmation_) confirmation_->reject();
  auto* box = new kit::DestructiveConfirmation(over, kit::interfaceText("Undo this import?"),
                                               app_import_texts::undoMessage(),
                                               kit::interfaceText("Remove what it brought in"));
  // Focus starts on Cancel, so a key press made without reading does not land on the destructive
  // button.
  box->cancelButton()->setFocus();
  connect(box, &QDialog::accepted, this, [this] { undo(); });
  confirmation_ = box;
  // Returns at once instead of blocking; the answer arrives through the accepted signal connected
  // above.
  box->open();
}

void AppImportResultSection::undo() {
  if (!outcome_.importID) return;
  // The undo ends even when this section is gone; only a live one reports.
  deliverTo(this, store_.imports().undoAppImport(*outcome_.importID),
            [this](std::optional<std::int64_t> removed) {
              // The test is for a value, not for a number above zero: an undo that removed 0
              // transactions still reports, while an empty answer leaves the screen as it is.
              if (removed && onUndone_) onUndone_();
            });
}

// The second files.

AppImportExtraSection::AppImportExtraSection(AppImportModel& model, kit::FormSection& section,
                                             std::function<void()> onAdd, QObject* parent)
    : QObject(parent), model_(model), section_(section), onAdd_(std::move(onAdd)) {
  // Created without text; the first refresh names it. It is the first row added here, and rebuild
  // inserts the file rows ahead of it, so it ends up below them.
  add_ = new ActionRow(QString(), "plus.circle", ColorToken::accent);
  section_.addRow(account_screens::rowFor(add_));
  connect(add_, &QAbstractButton::clicked, this, [this] {
    if (onAdd_) onAdd_();
  });
  refresh();
}

QAbstractButton* AppImportExtraSection::addButton() const { return add_; }

// The position is the file's index in the model's list. A file that needs no owner has no entry,
// which gives null.
kit::ChoiceMenu* AppImportExtraSection::ownerMenu(std::size_t position) const {
  const auto found = owners_.find(position);
  return found != owners_.end() ? found->second : nullptr;
}

// Sources without a wording of their own share the default, which is also what shows before any
// export is surveyed.
QString AppImportExtraSection::addText(AppExportSource source) {
  switch (source) {
    case AppExportSource::ynab:
      return kit::interfaceText("Add YNAB\u2019s plan");
    case AppExportSource::monarch:
      return kit::interfaceText("Add Monarch\u2019s balances");
    default:
      return kit::interfaceText("Add the budget or the balances");
  }
}

QString AppImportExtraSection::footerText(AppExportSource source) {
  switch (source) {
    case AppExportSource::ynab:
      return kit::interfaceText(
          "Optional. YNAB exports the plan beside the register: with it, what you assigned each "
          "month comes too, where you have not assigned anything yet.");
    case AppExportSource::monarch:
      return kit::interfaceText(
          "Optional. Monarch exports each account\u2019s balance history: with it, each new "
          "account opens so its balance is the one Monarch had.");
    default:
      return kit::interfaceText(
          "Optional. A file with month, category and assigned amount brings a budget; one with "
          "date, account and balance opens each new account at its balance.");
  }
}

// Called after model changes: updates the texts when the source differs, rebuilds the rows when
// the list of files differs, and otherwise just lets the menus read their owners again.
void AppImportExtraSection::refresh() {
  const AppExportSource source = model_.survey() ? model_.survey()->source : AppExportSource::other;
  // source_ starts empty, which equals no source, so the first call always sets the texts, even
  // for AppExportSource::other.
  if (source != source_) {
    source_ = source;
    add_->setText(addText(source));
    add_->setAccessibleName(add_->text());
    section_.footer()->setText(footerText(source));
    section_.footer()->setVisible(true);
  }
  // The model's number catches a changed list even when its length is the same. The second test
  // rebuilds when there are rows but no files, or files but no rows.
  if (builtFor_ != model_.extrasNumber() || rows_.empty() != model_.extras().empty()) rebuild();
  // A changed owner does not raise the number, so the menus kept from the last build must be told
  // to read it again.
  for (auto& [position, menu] : owners_) menu->picker()->refresh();
}

// Replaces all file rows, and with them the positions that their buttons and menus have captured.
void AppImportExtraSection::rebuild() {
  builtFor_ = model_.extrasNumber();
  // Deletion is deferred because a rebuild may be set off by a click on a remove button inside one
  // of these rows.
  for (QWidget* row : rows_) {
    section_.takeRow(row);
    row->hide();
    row->deleteLater();
  }
  // These lists point into the rows just given up, so they are emptied together and refilled below
  // in file order.
  rows_.clear();
  removes_.clear();
  descriptions_.clear();
  owners_.clear();
  const std::vector<AppExtraFile>& extras = model_.extras();
  // Counts rows, while i counts files. If file 0 has an owner menu it takes rows 0 and 1, and file
  // 1 starts at row 2.
  int at = 0;
  for (std::size_t i = 0; i < extras.size(); ++i) {
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(16, 4, 8, 4);
    KitLabel* description =
        app_import_section_parts::plainLabel(app_import_texts::extraFileDescription(extras[i]),
                                             kit::TypeRamp::Step::body, ColorToken::ink);
    layout->addWidget(description, 1);
    auto* remove = new kit::SymbolButton("minus.circle", 20, ColorToken::negative,
                                         kit::interfaceText("Remove"), 32);
    // All remove buttons share one name, so the file's description tells a screen reader which
    // file is meant.
    remove->setAccessibleDescription(description->text());
    layout->addWidget(remove, 0, Qt::AlignVCenter);
    // The captured index holds for this build only; removing a file shifts those after it, and the
    // rebuild then hands out new indexes.
    connect(remove, &QAbstractButton::clicked, this, [this, i] { model_.removeExtra(i); });
    section_.insertRow(at++, line);
    rows_.push_back(line);
    removes_.push_back(remove);
    descriptions_.push_back(description);
    if (!extras[i].needsOwner()) continue;
    // The empty choice comes first, so an owner can be taken back. Account names are added only
    // once there is a survey.
    std::vector<std::optional<std::string>> options{std::nullopt};
    if (model_.survey())
      for (const AppImportSurvey::AccountLine& account : model_.survey()->accounts)
        options.emplace_back(account.name);
    // Reads and writes go straight to the model, so the menu keeps no owner that could drift from
    // it. A file with no entry reads as the empty choice.
    kit::Binding<std::optional<std::string>> owner{
        [this, i]() -> std::optional<std::string> {
          const auto found = model_.owners().find(i);
          if (found == model_.owners().end()) return std::nullopt;
          return found->second;
        },
        [this, i](std::optional<std::string> name) { model_.setOwner(i, std::move(name)); }};
    auto* menu = kit::choiceMenu<std::optional<std::string>>(
        "Whose balances", owner, options,
        [](const std::optional<std::string>& name) {
          return name ? QString::fromStdString(*name) : kit::interfaceText("Choose an account");
        },
        {}, true);
    auto* ownerRow = new QWidget;
    auto* ownerLayout = new QHBoxLayout(ownerRow);
    ownerLayout->setContentsMargins(32, 0, 16, 6);
    ownerLayout->addWidget(menu);
    section_.insertRow(at++, ownerRow);
    rows_.push_back(ownerRow);
    owners_.emplace(i, menu);
  }
}

// The undo of the latest import.

AppImportUndoSection::AppImportUndoSection(CofferStore& store, kit::FormSection& last,
                                           kit::FormSection& removed, QObject* parent)
    : QObject(parent), store_(store), lastSection_(last), removedSection_(removed) {
  // The labels are made empty and kept for the section's lifetime; refresh changes their text
  // instead of building rows anew.
  summary_ =
      app_import_section_parts::plainLabel(QString(), kit::TypeRamp::Step::body, ColorToken::ink);
  lastSection_.addRow(paddedRow(summary_, 10));
  undo_ = new ActionRow(kit::interfaceText("Undo the last import"), "arrow.uturn.backward",
                        ColorToken::negative);
  undo_->setAccessibleName(undo_->text());
  lastSection_.addRow(account_screens::rowFor(undo_));
  connect(undo_, &QAbstractButton::clicked, this, [this] { ask(undo_->window()); });
  reconciled_ = captionLabel(QString());
  lastSection_.addRow(paddedRow(reconciled_));
  removedLabel_ = app_import_section_parts::plainLabel(QString(), kit::TypeRamp::Step::body,
                                                       ColorToken::inkSecondary);
  removedSection_.addRow(paddedRow(removedLabel_, 10));
  // Nothing is loaded yet, so this hides both sections until the store has answered.
  refresh();
  load();
}

void AppImportUndoSection::load() {
  // Numbers each request so that a late answer cannot overwrite a newer one. If loads 1 and 2
  // overlap, answer 1 is dropped and isLoading_ stays true until answer 2. The previous import
  // stays on show meanwhile.
  const std::uint64_t number = ++loadNumber_;
  isLoading_ = true;
  refresh();
  deliverTo(this, store_.imports().latestAppImport(),
            [this, number](std::optional<AppImport> last) {
              if (number != loadNumber_) return;
              isLoading_ = false;
              last_ = std::move(last);
              refresh();
            });
}

void AppImportUndoSection::ask(QWidget* over) {
  if (!last_) return;
  if (confirmation_) confirmation_->reject();
  // Remembers the import the question is about. A load that ends while the dialog is open may
  // replace last_, and the acceptance must still undo the one that was asked about.
  asked_ = last_;
  auto* box = new kit::DestructiveConfirmation(over, kit::interfaceText("Undo the last import?"),
                                               app_import_texts::undoMessage(),
                                               kit::interfaceText("Remove what it brought in"));
  box->cancelButton()->setFocus();
  connect(box, &QDialog::accepted, this, [this] { undo(); });
  confirmation_ = box;
  box->open();
}

void AppImportUndoSection::undo() {
  // Called without a question before it, undo falls back on the latest import. The remembered one
  // is used up here, so it cannot steer a later undo.
  const std::optional<AppImport> target = asked_ ? asked_ : last_;
  asked_.reset();
  if (!target) return;
  // A count and not a flag, since undos may overlap: with two running, the first answer lowers it
  // from 2 to 1 and isUndoing stays true.
  ++undoing_;
  deliverTo(this, store_.imports().undoAppImport(target->id),
            [this](std::optional<std::int64_t> removed) {
              --undoing_;
              // An empty answer is stored too, which hides the count left by an earlier undo. A
              // removal of 0 is a value and is shown.
              removed_ = removed;
              // Reloads after either answer, so the section moves on to whatever import the store
              // now calls the latest.
              load();
            });
}

void AppImportUndoSection::refresh() {
  lastSection_.setVisible(last_.has_value());
  removedSection_.setVisible(removed_.has_value());
  // Without an import the old texts stay in the labels, unseen, because their section is hidden.
  if (last_) {
    summary_->setText(kit::interfaceText(
        "{count, plural, one {# transaction} other {# transactions}} from {app}, {time}",
        {{"count", last_->movementCount},
         {"app", app_import_texts::sourceName(last_->source).toStdString()},
         {"time", ImportUndoSection::importTimeText(last_->importedAt).toStdString()}}));
    // Hides the padded row around the label, not just the label, so its padding leaves no gap when
    // nothing is reconciled.
    reconciled_->parentWidget()->setVisible(last_->reconciledCount > 0);
    reconciled_->setText(kit::interfaceText(
        "{count,number,integer} of its transactions are reconciled. Undo that reconciliation "
        "first.",
        {{"count", last_->reconciledCount}}));
  }
  if (removed_)
    removedLabel_->setText(kit::interfaceText("Transactions removed: {count,number,integer}.",
                                              {{"count", *removed_}}));
  // Sent on every refresh, not only on a difference: one load sends it when it starts and again
  // when its answer is taken.
  emit changed();
}

}  // namespace coffer
