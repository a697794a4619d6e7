// The categories screen: the expense and the income categories, each kind a
// tree of main categories with their subcategories (a section is left out
// when nothing of it is listed), narrowed by the search; the archived
// categories beneath, each with "Unarchive". A row opens the category
// editor; its context menu edits or archives it. Shown as a sheet or as a
// place of the main window; it draws from the app model's lists on every
// change and writes only an unarchive, through the app model.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/kit/popup_menu.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "core/categories/category.h"

class QLineEdit;

namespace coffer {

class ArchivedCategoryRows;
class CofferStore;
class CategoryTreeRows;

namespace kit {
class PillButton;
}  // namespace kit

namespace list_screens {
class ListPage;
class ListSection;
class ScreenActions;
}  // namespace list_screens

class CategoryListView : public QWidget {
  Q_OBJECT

 public:
  explicit CategoryListView(CofferStore& store, QWidget* parent = nullptr);
  ~CategoryListView() override;

  // The kinds a person chooses, in the order of their sections.
  static constexpr CategoryKind kListedKinds[] = {CategoryKind::expense, CategoryKind::income};

  // The tree a kind's section lists now; no branch leaves the section out.
  CategoryTree treeOf(CategoryKind kind) const;
  // The archived categories the section lists now.
  std::vector<Category> listedArchived() const;
  const std::set<Uuid>& open() const noexcept { return open_; }
  std::string query() const;
  void setQuery(const QString& query);

  // The row actions.
  kit::SheetHost* edit(const Category& category);
  kit::SheetHost* create();
  kit::SheetHost* archive(const Category& category);
  QFuture<void> unarchive(const Category& category);
  // The context menu of a row: "Edit" and "Archive".
  std::vector<kit::MenuEntry> rowMenu(const Category& category);

  kit::SheetStack* stack() const noexcept { return stack_; }
  QLineEdit* searchField() const noexcept { return search_; }
  CategoryTreeRows* rows(CategoryKind kind) const;
  list_screens::ListSection* section(CategoryKind kind) const;
  list_screens::ListSection* archivedSection() const noexcept { return archivedSection_; }
  ArchivedCategoryRows* archivedRows() const noexcept { return archivedRows_; }
  kit::PillButton* doneButton() const noexcept { return done_; }
  kit::PillButton* newButton() const noexcept { return new_; }
  kit::SheetHost* openSheet() const noexcept { return sheet_; }

  static constexpr int kMinimumWidth = 440;
  static constexpr int kMinimumHeight = 560;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void refresh();
  void refreshArchived();
  kit::SheetHost* hold(kit::SheetHost* sheet);
  const Category* categoryOf(const Uuid& id) const;

  CofferStore& store_;
  std::set<Uuid> open_;
  QPointer<kit::SheetHost> sheet_;

  kit::SheetStack* stack_ = nullptr;
  std::unique_ptr<list_screens::ScreenActions> actions_;
  QLineEdit* search_ = nullptr;
  list_screens::ListPage* page_ = nullptr;
  list_screens::ListSection* sections_[2] = {nullptr, nullptr};
  CategoryTreeRows* rows_[2] = {nullptr, nullptr};
  list_screens::ListSection* archivedSection_ = nullptr;
  ArchivedCategoryRows* archivedRows_ = nullptr;
  kit::PillButton* done_ = nullptr;
  kit::PillButton* new_ = nullptr;
};

}  // namespace coffer
