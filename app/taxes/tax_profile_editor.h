// The sheet in which the user makes one category count for taxes, changes
// how it counts, leaves it out, or stops counting it. Save checks what is
// typed (TaxProfileForm) and stores the profile through the app model;
// "Stop counting this category" asks first, then removes the category's
// stored profile. The sheet closes after a save the store confirms and
// after a removal.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "app/kit/destructive_confirmation.h"
#include "app/kit/missing_field.h"
#include "app/taxes/tax_profile_form.h"
#include "core/categories/category.h"

namespace coffer {

class CofferStore;
class CategoryMenu;

namespace kit {
class FeedbackSink;
class Form;
class FormSection;
class KitLabel;
class NumberTextField;
class PillButton;
class RowButton;
class SheetStack;
class TallyfernSwitch;
}  // namespace kit

class TaxProfileEditor : public QWidget {
  Q_OBJECT

 public:
  using Field = TaxProfileForm::Field;

  // `profiles`: the stored profiles; `effective`: those in force, a child
  // taking its parent's.
  TaxProfileEditor(CofferStore& store, std::vector<TaxProfile> profiles,
                   std::vector<TaxProfile> effective, TaxEditing editing,
                   kit::FeedbackSink* feedback = nullptr, QWidget* parent = nullptr);
  ~TaxProfileEditor() override;

  const TaxEditing& editing() const noexcept { return editing_; }
  const TaxProfileForm& values() const noexcept { return values_; }
  const std::optional<MissingField<Field>>& missing() const noexcept { return missing_; }
  // The chosen category among the store's categories and archived ones.
  std::optional<Category> chosenCategory() const;
  bool isIncome() const;
  bool parentCounts() const;

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::Form* form() const noexcept { return form_; }
  // Null for a stored profile, whose category shows as text.
  CategoryMenu* categoryMenu() const noexcept { return menu_; }
  kit::KitLabel* categoryName() const noexcept { return name_; }
  kit::MissingNote<Field>* note(Field field) const;
  kit::FormSection* leaveOutSection() const noexcept { return leaveOutSection_; }
  kit::TallyfernSwitch* leaveOutSwitch() const noexcept { return leaveOut_; }
  kit::FormSection* ratesSection() const noexcept { return ratesSection_; }
  kit::NumberTextField* field(Field field) const;
  QWidget* row(Field field) const;
  // Null for a new profile.
  kit::FormSection* removalSection() const noexcept { return removalSection_; }
  kit::RowButton* removeButton() const noexcept { return remove_; }
  kit::DestructiveConfirmation* removeConfirmation() const { return confirmation_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* saveButton() const noexcept { return save_; }

  void chooseCategory(const std::optional<Uuid>& id);

  // "Save": marks the first field that fails, else stores the profile.
  QFuture<void> save();
  // Opens the confirmation; its action runs remove.
  void askToRemove();
  // Removes the stored profile and closes, whatever the outcome.
  QFuture<void> remove();

 private:
  void follow();

  CofferStore& store_;
  std::vector<TaxProfile> profiles_;
  std::vector<TaxProfile> effective_;
  TaxEditing editing_;
  TaxProfileForm values_;
  std::optional<MissingField<Field>> missing_;
  std::unique_ptr<kit::GoesToMissing<Field>> goesToMissing_;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_ = nullptr;
  CategoryMenu* menu_ = nullptr;
  kit::KitLabel* name_ = nullptr;
  QWidget* categoryRow_ = nullptr;
  kit::MissingNote<Field>* categoryNote_ = nullptr;
  kit::FormSection* leaveOutSection_ = nullptr;
  kit::TallyfernSwitch* leaveOut_ = nullptr;
  kit::FormSection* ratesSection_ = nullptr;
  struct RateRow {
    Field field;
    QWidget* row;
    kit::NumberTextField* input;
    kit::MissingNote<Field>* note;
  };
  std::vector<RateRow> rates_;
  kit::FormSection* removalSection_ = nullptr;
  kit::RowButton* remove_ = nullptr;
  QPointer<kit::DestructiveConfirmation> confirmation_;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* save_ = nullptr;
};

}  // namespace coffer
