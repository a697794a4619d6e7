// The import from another app: the chosen export (its message, the
// chooser, where it comes from and what it holds), how its dates read and
// its currency, where each of its accounts goes, the second files, the
// category of spending with none, and the import button, whose refusals
// point at what is missing. Once imported, only what the import did and
// its undo remain. Before a file is read the undo of the last import from
// another app is offered. What it holds lives in an AppImportModel; the
// sheet lays it out.
#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/importexport/app_import_model.h"
#include "app/kit/missing_field.h"

namespace coffer {

class AppImportExtraSection;
class AppImportResultSection;
class AppImportUndoSection;
class CategoryMenu;
class CofferStore;
class CurrencyPickerRow;

namespace account_screens {
class ActionRow;
}  // namespace account_screens

namespace kit {
class ChoiceMenu;
class Form;
class FormSection;
class KitLabel;
class PillButton;
class TallyfernSwitch;
}  // namespace kit

class AppImportView : public QWidget {
  Q_OBJECT

 public:
  using Field = AppImportModel::Field;
  using Note = kit::MissingNote<Field>;

  explicit AppImportView(CofferStore& store, QWidget* parent = nullptr);
  ~AppImportView() override;

  AppImportModel& model() const noexcept { return *model_; }
  kit::Form* form() const noexcept { return form_; }
  QFileDialog* chooser() const noexcept { return chooser_; }
  bool choosesExtra() const noexcept { return choosesExtra_; }

  kit::FormSection* messageSection() const noexcept { return messageSection_; }
  kit::KitLabel* fileMessage() const noexcept { return fileMessage_; }
  kit::FormSection* fileSection() const noexcept { return fileSection_; }
  account_screens::ActionRow* chooseButton() const noexcept { return choose_; }
  kit::KitLabel* fromValue() const noexcept { return fromValue_; }
  kit::KitLabel* transactionsValue() const noexcept { return transactionsValue_; }
  kit::KitLabel* categoriesValue() const noexcept { return categoriesValue_; }
  kit::FormSection* readsSection() const noexcept { return readsSection_; }
  // Null while the section does not offer them.
  kit::ChoiceMenu* datesMenu() const noexcept { return dates_; }
  CurrencyPickerRow* currencyRow() const noexcept { return currencyRow_; }
  kit::FormSection* accountsSection() const noexcept { return accountsSection_; }
  // Per account line of the survey, in its order.
  const std::vector<kit::ChoiceMenu*>& accountMenus() const noexcept { return accountMenus_; }
  const std::vector<kit::ChoiceMenu*>& typeMenus() const noexcept { return typeMenus_; }
  const std::vector<kit::KitLabel*>& countLabels() const noexcept { return countLabels_; }
  kit::TallyfernSwitch* skipSwitch() const noexcept { return skip_; }
  kit::FormSection* extraSection() const noexcept { return extraSection_; }
  AppImportExtraSection& extras() const noexcept { return *extras_; }
  kit::FormSection* categorySection() const noexcept { return categorySection_; }
  CategoryMenu* categoryMenu() const noexcept { return categoryMenu_; }
  kit::FormSection* lastImportSection() const noexcept { return lastImportSection_; }
  kit::FormSection* removedSection() const noexcept { return removedSection_; }
  AppImportUndoSection& undo() const noexcept { return *undo_; }
  // Null while there is no outcome.
  AppImportResultSection* result() const noexcept { return result_.get(); }

  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* importButton() const noexcept { return import_; }
  kit::PillButton* doneButton() const noexcept { return done_; }
  Note* note(Field field) const;

  // Opens the chooser for the export, or for a second file.
  void openChooser(bool forExtra);

 private:
  void build();
  void refresh();
  void rebuildSurvey();
  void refreshAccounts();
  void refreshOutcome();

  CofferStore& store_;
  AppImportModel* model_;
  kit::Form* form_ = nullptr;
  kit::FormSection* messageSection_ = nullptr;
  kit::KitLabel* fileMessage_ = nullptr;
  kit::FormSection* fileSection_ = nullptr;
  account_screens::ActionRow* choose_ = nullptr;
  QWidget* chooseRow_ = nullptr;
  QWidget* fromRow_ = nullptr;
  kit::KitLabel* fromValue_ = nullptr;
  QWidget* transactionsRow_ = nullptr;
  kit::KitLabel* transactionsValue_ = nullptr;
  QWidget* categoriesRow_ = nullptr;
  kit::KitLabel* categoriesValue_ = nullptr;
  kit::FormSection* readsSection_ = nullptr;
  kit::ChoiceMenu* dates_ = nullptr;
  CurrencyPickerRow* currencyRow_ = nullptr;
  kit::FormSection* accountsSection_ = nullptr;
  std::vector<kit::ChoiceMenu*> accountMenus_;
  std::vector<kit::ChoiceMenu*> typeMenus_;
  std::vector<QWidget*> typeRows_;
  std::vector<kit::KitLabel*> countLabels_;
  QWidget* skipRow_ = nullptr;
  kit::TallyfernSwitch* skip_ = nullptr;
  kit::FormSection* extraSection_ = nullptr;
  AppImportExtraSection* extras_ = nullptr;
  kit::FormSection* categorySection_ = nullptr;
  CategoryMenu* categoryMenu_ = nullptr;
  QWidget* categoryRow_ = nullptr;
  kit::FormSection* lastImportSection_ = nullptr;
  kit::FormSection* removedSection_ = nullptr;
  AppImportUndoSection* undo_ = nullptr;
  kit::FormSection* doneSection_ = nullptr;
  kit::FormSection* notesSection_ = nullptr;
  kit::FormSection* skippedSection_ = nullptr;
  kit::FormSection* resultUndoSection_ = nullptr;
  std::unique_ptr<AppImportResultSection> result_;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* import_ = nullptr;
  kit::PillButton* done_ = nullptr;
  Note* fileNote_ = nullptr;
  Note* categoryNote_ = nullptr;
  std::unique_ptr<kit::GoesToMissing<Field>> goesToMissing_;
  std::optional<MissingField<Field>> followed_;
  QPointer<QFileDialog> chooser_;
  bool choosesExtra_ = false;
  std::uint64_t builtFor_ = 0;
  bool hadSurvey_ = false;
  bool hadOutcome_ = false;
};

}  // namespace coffer
