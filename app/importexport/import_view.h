// The statement import sheet: the chosen file (its message, the chooser,
// its format, records and columns), the account it goes into, the sections
// that correct how it is read, the readings the file allows two ways (each
// in words with the other offered, which the import waits on), and its
// plan: the counts, the progress of the import while it is written, every
// row with its tick (a scrolled list) and the first eight lines that could
// not be read; the category, the payee decisions, the undo of the last
// import and the import button, whose refusals point at what is missing.
// What it holds lives in a StatementImportModel; the sheet lays it out.
#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/importexport/statement_import_model.h"
#include "app/kit/missing_field.h"

namespace coffer {

class CategoryMenu;
class CofferStore;
class ImportPayeeSection;
class ImportUndoSection;
class Navigator;
class StatementPreviewList;

namespace account_screens {
class ActionRow;
}  // namespace account_screens

namespace kit {
class Form;
class FormSection;
class KitLabel;
class MenuPicker;
class PillButton;
}  // namespace kit

class ImportView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSkippedLines = 8;

  using Field = StatementImportModel::Field;
  using Note = kit::MissingNote<Field>;

  // Without a navigator "From another app" only closes the sheet.
  explicit ImportView(CofferStore& store, Navigator* navigator = nullptr,
                      QWidget* parent = nullptr);
  ~ImportView() override;

  StatementImportModel& model() const noexcept { return *model_; }
  kit::Form* form() const noexcept { return form_; }
  // The open file chooser; null while none is open.
  QFileDialog* chooser() const noexcept { return chooser_; }
  account_screens::ActionRow* chooseButton() const noexcept { return choose_; }
  kit::KitLabel* fileMessage() const noexcept { return fileMessage_; }
  kit::MenuPicker* accountMenu() const noexcept { return accountMenu_; }
  kit::FormSection* fileSection() const noexcept { return fileSection_; }
  kit::FormSection* columnsSection() const noexcept { return columnsSection_; }
  kit::FormSection* readingSection() const noexcept { return readingSection_; }
  kit::FormSection* doubtsSection() const noexcept { return doubtsSection_; }
  // The sentence of each doubt shown, its button for the other reading and
  // its "That's right" (null once answered), in the model's order.
  struct DoubtRow {
    CSVMapping::Choice choice;
    kit::KitLabel* reading = nullptr;
    account_screens::ActionRow* otherWay = nullptr;
    account_screens::ActionRow* keep = nullptr;
  };
  const std::vector<DoubtRow>& doubtRows() const noexcept { return doubtRows_; }
  // Where a CSV file's amounts take their way from a column, or the first
  // reading took it from one: the sentence naming it and the button that
  // reads the amounts without it, or from it again.
  kit::FormSection* directionSection() const noexcept { return directionSection_; }
  kit::KitLabel* directionReading() const noexcept { return directionReading_; }
  account_screens::ActionRow* directionButton() const noexcept { return directionButton_; }
  kit::FormSection* countsSection() const noexcept { return countsSection_; }
  // "The amounts do not add up to the file's balance from row …" and the
  // rows that do not, while the plan's amounts do not move the balance.
  kit::KitLabel* balanceNotice() const noexcept { return balanceNotice_; }
  kit::KitLabel* balanceRows() const noexcept { return balanceRows_; }
  // The file's closing balance beside the account's after the import, and
  // the difference where they disagree.
  kit::KitLabel* balanceAfter() const noexcept { return balanceAfter_; }
  kit::KitLabel* balanceDifference() const noexcept { return balanceDifference_; }
  // "Totals in the file" and how many, left unchecked.
  QWidget* totalsRow() const noexcept { return totalsRow_; }
  kit::KitLabel* totalsValue() const noexcept { return totalsValue_; }
  // "Importing … of …" while the import is written.
  kit::KitLabel* progressLabel() const noexcept { return progress_; }
  kit::FormSection* previewSection() const noexcept { return previewSection_; }
  kit::FormSection* skippedSection() const noexcept { return skippedSection_; }
  // Every row of the plan with its tick, in plan order.
  StatementPreviewList* previewList() const noexcept { return previewList_; }

  kit::PillButton* importButton() const noexcept { return import_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  CategoryMenu* categoryMenu() const noexcept { return categoryMenu_; }
  kit::KitLabel* currencyNotice() const noexcept { return currencyNotice_; }
  account_screens::ActionRow* fromAnotherAppButton() const noexcept { return fromApp_; }
  kit::FormSection* fromAnotherAppSection() const noexcept { return fromAppSection_; }
  kit::FormSection* whereSection() const noexcept { return whereSection_; }
  kit::FormSection* payeeSection() const noexcept { return payeeSection_; }
  ImportPayeeSection& payees() const noexcept { return *payees_; }
  ImportUndoSection& undo() const noexcept { return *undo_; }
  // The note under the control of `field`.
  Note* note(Field field) const;
  kit::GoesToMissing<Field>& goesToMissing() const noexcept { return *goesToMissing_; }

  void openChooser();
  // "From another app": closes the sheet, which then opens that import.
  void openAppImport();

 private:
  void build();
  void refresh();
  void refreshFile();
  void refreshReading();
  void refreshDoubts();
  void refreshDirection();
  void refreshPlan();
  void refreshBalanceAfter();
  void refreshMissing();

  CofferStore& store_;
  QPointer<Navigator> navigator_;
  StatementImportModel* model_;
  bool opensAppImport_ = false;
  kit::Form* form_ = nullptr;
  kit::FormSection* messageSection_ = nullptr;
  kit::KitLabel* fileMessage_ = nullptr;
  kit::FormSection* fileSection_ = nullptr;
  account_screens::ActionRow* choose_ = nullptr;
  kit::KitLabel* fileHint_ = nullptr;
  kit::KitLabel* reading_ = nullptr;
  QWidget* formatRow_ = nullptr;
  kit::KitLabel* formatValue_ = nullptr;
  QWidget* recordsRow_ = nullptr;
  kit::KitLabel* recordsValue_ = nullptr;
  QWidget* columnsRow_ = nullptr;
  kit::KitLabel* columnsValue_ = nullptr;
  kit::FormSection* whereSection_ = nullptr;
  kit::MenuPicker* accountMenu_ = nullptr;
  kit::FormSection* columnsSection_ = nullptr;
  kit::FormSection* readingSection_ = nullptr;
  kit::FormSection* doubtsSection_ = nullptr;
  std::vector<DoubtRow> doubtRows_;
  // The doubts the rows were last made for.
  std::vector<StatementImportModel::Doubt> doubtsShown_;
  Note* doubtsNote_ = nullptr;
  QWidget* doubtsNoteRow_ = nullptr;
  kit::FormSection* directionSection_ = nullptr;
  kit::KitLabel* directionReading_ = nullptr;
  account_screens::ActionRow* directionButton_ = nullptr;
  kit::FormSection* countsSection_ = nullptr;
  kit::KitLabel* balanceNotice_ = nullptr;
  kit::KitLabel* balanceRows_ = nullptr;
  kit::KitLabel* balanceAfter_ = nullptr;
  kit::KitLabel* balanceDifference_ = nullptr;
  QWidget* totalsRow_ = nullptr;
  kit::KitLabel* totalsValue_ = nullptr;
  kit::KitLabel* readyValue_ = nullptr;
  kit::KitLabel* progress_ = nullptr;
  QWidget* duplicatesRow_ = nullptr;
  kit::KitLabel* duplicatesValue_ = nullptr;
  QWidget* failuresRow_ = nullptr;
  kit::KitLabel* failuresValue_ = nullptr;
  kit::FormSection* previewSection_ = nullptr;
  kit::FormSection* skippedSection_ = nullptr;
  StatementPreviewList* previewList_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* import_ = nullptr;
  CategoryMenu* categoryMenu_ = nullptr;
  kit::KitLabel* currencyNotice_ = nullptr;
  kit::FormSection* fromAppSection_ = nullptr;
  account_screens::ActionRow* fromApp_ = nullptr;
  kit::FormSection* lastImportSection_ = nullptr;
  kit::FormSection* removedSection_ = nullptr;
  ImportUndoSection* undo_ = nullptr;
  kit::FormSection* payeeSection_ = nullptr;
  ImportPayeeSection* payees_ = nullptr;
  Note* fileNote_ = nullptr;
  Note* accountNote_ = nullptr;
  Note* categoryNote_ = nullptr;
  Note* rowsNote_ = nullptr;
  std::unique_ptr<kit::GoesToMissing<Field>> goesToMissing_;
  std::optional<MissingField<Field>> followed_;
  QPointer<QFileDialog> chooser_;
  // The read file the reading sections were last filled for, the plan the
  // preview's rows were made from, and its payee proposals.
  std::uint64_t filledFor_ = 0;
  ImportMapping mappingShown_;
  std::uint64_t rowsFor_ = 0;
  std::vector<StatementPayeeProposal> payeesShown_;
};

}  // namespace coffer
