// The sheet that shows every offered category at once: "Categories", a
// search field, the no-category row when the caller gives one (and nothing
// is searched), the tree of main categories and subcategories (a search that
// keeps none of them says so), and "New category" when an app model is at
// hand. It writes to one chosen id (a pick
// writes it and closes the sheet; "Cancel" closes it unchanged) or to an
// ordered list of chosen ids (a pick ticks or unticks at once; "Done"
// closes). Return in the search picks the one category it matches, if it
// matches one alone. The tree is the caller's and is never changed here.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "app/kit/choice_menu.h"
#include "core/categories/category.h"

class QLineEdit;

namespace coffer {

class CofferStore;
class CategoryEditorSheet;
class CategoryPickRow;
class CategoryTreeRows;

namespace kit {
class KitLabel;
class PillButton;
class SheetHost;
class SheetStack;
}  // namespace kit

class CategoryBrowser : public QWidget {
  Q_OBJECT

 public:
  // One category, none for no category.
  struct One {
    kit::Binding<std::optional<Uuid>> chosen;
  };
  // Several, in the order they were chosen.
  struct Many {
    kit::Binding<std::vector<Uuid>> chosen;
  };
  using Selection = std::variant<One, Many>;

  // `none` is the English text of the no-category row (none: no such row);
  // `makes` the kind of a new category when the tree holds none; `store`
  // (may be null) makes "New category" available.
  CategoryBrowser(CategoryTree tree, Selection selection, std::optional<std::string> none,
                  std::optional<CategoryKind> makes, CofferStore* store = nullptr,
                  QWidget* parent = nullptr);
  // Several categories, without a no-category row.
  CategoryBrowser(CategoryTree tree, kit::Binding<std::vector<Uuid>> chosen,
                  CofferStore* store = nullptr, QWidget* parent = nullptr);

  // One: writes the id (none included) and closes the sheet. Many: none
  // does nothing; a chosen id is unticked, another one ticked at the end.
  void pick(const std::optional<Uuid>& id);
  bool isChosen(const Uuid& id) const;
  bool choosesMany() const noexcept { return std::holds_alternative<Many>(selection_); }
  // The kind a category made here starts with (none: the editor's own).
  std::optional<CategoryKind> newCategoryKind() const;

  const std::set<Uuid>& openBranches() const noexcept { return open_; }
  kit::SheetStack* stack() const noexcept { return stack_; }
  QLineEdit* searchField() const noexcept { return search_; }
  CategoryPickRow* noneRow() const noexcept { return noneRow_; }
  CategoryTreeRows* rows() const noexcept { return rows_; }
  // Shown while a search keeps no category.
  kit::KitLabel* noMatchNote() const noexcept { return noMatch_; }
  // "New category": null without an app model.
  CategoryPickRow* newCategoryButton() const noexcept { return newCategory_; }
  // Opens the category editor in its quick scope; the saved category is
  // picked.
  void create();
  bool isCreating() const noexcept { return !editorSheet_.isNull(); }
  CategoryEditorSheet* editor() const;
  // "Cancel" for one category, "Done" for several.
  kit::PillButton* closeButton() const noexcept { return close_; }

  static constexpr int kMinimumWidth = 380;
  static constexpr int kMinimumHeight = 480;

 private:
  void applyQuery();

  CategoryTree tree_;
  Selection selection_;
  std::optional<std::string> none_;
  std::optional<CategoryKind> makes_;
  CofferStore* store_;
  std::set<Uuid> open_;
  kit::SheetStack* stack_ = nullptr;
  QLineEdit* search_ = nullptr;
  CategoryPickRow* noneRow_ = nullptr;
  CategoryTreeRows* rows_ = nullptr;
  kit::KitLabel* noMatch_ = nullptr;
  CategoryPickRow* newCategory_ = nullptr;
  kit::PillButton* close_ = nullptr;
  QPointer<kit::SheetHost> editorSheet_;
};

// Shows `browser` in a sheet of the shared chrome over `over`'s window.
kit::SheetHost* presentCategoryBrowser(CategoryBrowser* browser, QWidget* over);

}  // namespace coffer
