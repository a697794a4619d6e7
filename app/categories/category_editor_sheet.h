// The sheet that makes a category or edits one: its name, whether it counts
// expenses or income, its colour and symbol and, in the full scope, its
// parent and whether a month's leftover carries over. A new category's id
// is fixed when the sheet opens; Save checks the name, then writes through
// the app model with the button disabled while the write runs, hands the
// written category to `onSaved` and closes. A refused write stays in the
// form as one sentence under the form, everything typed kept.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/categories/category_editing.h"
#include "app/kit/feedback.h"
#include "app/kit/missing_field.h"
#include "core/categories/category.h"
#include "core/support/missing_field.h"

class QLineEdit;

namespace coffer {

class CofferStore;
class CategoryMenu;
class ColorIndexPicker;

namespace kit {
class ChoiceMenu;
class Form;
class FormSection;
class KitLabel;
class PillButton;
class SheetHost;
class SheetStack;
class SymbolPicker;
class TallyfernSwitch;
}  // namespace kit

class CategoryEditorSheet : public QWidget {
  Q_OBJECT

 public:
  using OnSaved = std::function<void(const Category&)>;

  // `editing` none makes a new category. `onSaved` is told once, after the
  // write was accepted, before the app model has reloaded.
  CategoryEditorSheet(CofferStore& store, std::optional<Category> editing,
                      CategoryEditorScope scope, OnSaved onSaved,
                      kit::FeedbackSink* feedback = nullptr, QWidget* parent = nullptr);

  const std::optional<Category>& editing() const noexcept { return editing_; }
  const CategoryEditorScope& scope() const noexcept { return scope_; }
  // The id the save writes: the edited category's, or the one fixed for a
  // new category when the sheet opened.
  const Uuid& categoryID() const noexcept { return id_; }
  const CategoryEditing::Fields& fields() const noexcept { return fields_; }
  const std::optional<MissingField<NameField>>& missing() const noexcept { return missing_; }
  const std::optional<std::string>& refusal() const noexcept { return refusal_; }
  bool isSaving() const noexcept { return saving_; }
  // The parent choices now (they follow the kind and the app model).
  std::vector<Category> parentOptions() const;

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::Form* form() const noexcept { return form_; }
  QWidget* icon() const noexcept { return icon_; }
  QLineEdit* nameField() const noexcept { return name_; }
  kit::MissingNote<NameField>* nameNote() const noexcept { return nameNote_; }
  // The kind: the menu, or the fixed kind's text (one of them is null).
  kit::ChoiceMenu* kindMenu() const noexcept { return kindMenu_; }
  kit::KitLabel* kindText() const noexcept { return kindText_; }
  // Full scope only, and no parent row for a category with subcategories.
  QWidget* parentRow() const noexcept { return parentRow_; }
  CategoryMenu* parentMenu() const noexcept { return parentMenu_; }
  kit::TallyfernSwitch* carryOver() const noexcept { return carryOver_; }
  ColorIndexPicker* colorPicker() const noexcept { return colors_; }
  kit::SymbolPicker* symbolPicker() const noexcept { return symbols_; }
  // The last section: the quick scope's note and the refusal (null while
  // not shown).
  kit::FormSection* lastSection() const noexcept { return lastSection_; }
  kit::KitLabel* laterNote() const noexcept { return laterNote_; }
  kit::KitLabel* refusalText() const noexcept { return refusalText_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* saveButton() const noexcept { return save_; }

  // "Save": a blank name is refused under the field; otherwise the write
  // runs and the future ends once its answer is shown. Ignored while a
  // save runs.
  QFuture<void> save();

  // Tall enough for the whole form where it fits (at most kTallest).
  QSize sizeHint() const override;
  static constexpr int kPreferredWidth = 600;
  static constexpr int kTallest = 720;

 private:
  void build(kit::FeedbackSink* feedback);
  QWidget* labelledRow(const char* title, QWidget* value);
  void setKind(CategoryKind kind);
  void makeParentMenu();
  void setMissing(std::optional<MissingField<NameField>> missing);
  void showRefusal(std::string message);
  kit::FormSection* ensureLastSection();

  CofferStore& store_;
  std::optional<Category> editing_;
  CategoryEditorScope scope_;
  OnSaved onSaved_;
  Uuid id_;
  CategoryEditing::Fields fields_;
  std::optional<MissingField<NameField>> missing_;
  std::optional<std::string> refusal_;
  bool saving_ = false;
  std::unique_ptr<kit::GoesToMissing<NameField>> goesToMissing_;
  std::unique_ptr<kit::FeedbackTrigger<std::optional<std::string>>> refusalFeedback_;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_ = nullptr;
  QWidget* icon_ = nullptr;
  QLineEdit* name_ = nullptr;
  kit::MissingNote<NameField>* nameNote_ = nullptr;
  kit::ChoiceMenu* kindMenu_ = nullptr;
  kit::KitLabel* kindText_ = nullptr;
  QWidget* parentRow_ = nullptr;
  CategoryMenu* parentMenu_ = nullptr;
  kit::TallyfernSwitch* carryOver_ = nullptr;
  ColorIndexPicker* colors_ = nullptr;
  kit::SymbolPicker* symbols_ = nullptr;
  kit::FormSection* lastSection_ = nullptr;
  kit::KitLabel* laterNote_ = nullptr;
  kit::KitLabel* refusalText_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* save_ = nullptr;
};

// Presents the editor over `presenter` in the shared sheet chrome (the
// forwarding chrome with `forwardedHidesAmounts` when an editor of money
// opens it) and gives back its host, which deletes itself once closed.
kit::SheetHost* presentCategoryEditor(QWidget* presenter, CofferStore& store,
                                      CategoryEditorScope scope,
                                      CategoryEditorSheet::OnSaved onSaved,
                                      std::optional<Category> editing = std::nullopt,
                                      std::optional<bool> forwardedHidesAmounts = std::nullopt);

}  // namespace coffer
