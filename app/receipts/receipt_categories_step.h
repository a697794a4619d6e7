// The step of a receipt intake that asks which spending categories the
// receipt covers. It edits one ordered list of category ids owned by the
// intake sheet (reached through a binding): the first entry is the default
// every item starts in. "Categories for this receipt" lists the selection
// in its order (a press removes one; an id no longer offered draws nothing
// but stays), "All categories" the offered tree, searched by the field
// above the form, where a pick ticks or unticks; a category made through
// the new-category button is appended. The step never writes the model: it
// reads its chosen categories once, to seed an empty selection.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "app/kit/choice_menu.h"
#include "app/kit/missing_field.h"
#include "core/categories/category.h"
#include "core/support/uuid.h"

class QLineEdit;

namespace coffer {

class CategoryTreeRows;
class CofferStore;
class ReceiptIntakeModel;
class ReceiptNewCategoryButton;

namespace kit {
class Form;
class FormSection;
class KitLabel;
class RowButton;
}  // namespace kit

class ReceiptCategoriesStep : public QWidget {
  Q_OBJECT

 public:
  // The key of the missing-field note: the "Categories for this receipt"
  // section.
  enum class Field { chosen };

  // An empty selection takes the model's chosen categories; the groups
  // holding a chosen subcategory open.
  ReceiptCategoriesStep(CofferStore& store, const ReceiptIntakeModel& model,
                        kit::Binding<std::vector<Uuid>> selection,
                        kit::FeedbackSink* feedback = nullptr, QWidget* parent = nullptr);
  ~ReceiptCategoriesStep() override;

  // The sheet's note: each new one scrolls to the first section and
  // focuses it. The step prints no text of its own for it.
  void setMissing(const std::optional<MissingField<Field>>& missing);

  // A pick under "All categories" or a press on a chosen row: appended when
  // absent, removed when present.
  void toggle(const Uuid& id);
  // A category made through the button: appended when absent.
  void addCreated(const Uuid& id);
  // Draws both sections again from the selection and the offered categories.
  void refresh();

  const std::set<Uuid>& openGroups() const noexcept { return open_; }
  QString query() const;

  QLineEdit* searchField() const noexcept { return search_; }
  kit::Form* form() const noexcept { return form_; }
  kit::FormSection* chosenSection() const noexcept { return chosenSection_; }
  // Shown while the selection is empty.
  kit::KitLabel* emptyLine() const noexcept { return empty_; }
  // The rows of the first section, in selection order (ids not offered
  // have none).
  struct ChosenRow {
    Uuid id;
    kit::RowButton* button = nullptr;
    kit::KitLabel* name = nullptr;
    kit::KitLabel* defaultMark = nullptr;  // null but on the first entry
  };
  const std::vector<ChosenRow>& chosenRows() const noexcept { return chosenRows_; }
  CategoryTreeRows* treeRows() const noexcept { return tree_; }
  ReceiptNewCategoryButton* newCategoryButton() const noexcept { return newCategory_; }

 private:
  void showChosen();
  void showTree();
  void fitTree();
  std::vector<Uuid> selection() const { return selection_.get(); }

  CofferStore& store_;
  kit::Binding<std::vector<Uuid>> selection_;
  std::set<Uuid> open_;
  std::vector<Category> offered_;
  CategoryTree wholeTree_;
  std::optional<MissingField<Field>> missing_;
  std::unique_ptr<kit::GoesToMissing<Field>> goesToMissing_;

  QLineEdit* search_ = nullptr;
  kit::Form* form_ = nullptr;
  kit::FormSection* chosenSection_ = nullptr;
  QWidget* chosenBox_ = nullptr;
  kit::KitLabel* empty_ = nullptr;
  std::vector<ChosenRow> chosenRows_;
  CategoryTreeRows* tree_ = nullptr;
  ReceiptNewCategoryButton* newCategory_ = nullptr;
};

}  // namespace coffer
