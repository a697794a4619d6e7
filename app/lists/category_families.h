// The Categories page's list: every family of one kind (a main category with
// its subcategories) sorted by name, narrowed by the page's search, each row
// with the page's figure for it; the archived categories of the kind under
// them, each with "Unarchive". It keeps nothing of its own: the search, the
// figures, the unfolded families and the actions are the page's. A row
// opens the editor; its menu edits, shows the transactions or archives.
#pragma once

#include <QFuture>
#include <QWidget>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/kit/choice_menu.h"
#include "app/kit/popup_menu.h"
#include "core/categories/category.h"
#include "core/money/money.h"

namespace coffer {

class ArchivedCategoryRows;
class CofferStore;
class CategoryTreeRows;

namespace kit {
class GlassCard;
class KitLabel;
}  // namespace kit

class CategoryFamilies : public QWidget {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void(const Category&)> edit;
    std::function<void(const Category&)> archive;
    std::function<void(const Uuid&)> drill;
  };

  CategoryFamilies(CofferStore& store, kit::Binding<std::set<Uuid>> open, Actions actions,
                   QWidget* parent = nullptr);

  // The page's inputs; each shows at once.
  void setKind(CategoryKind kind);
  void setQuery(const QString& query);
  void setSpent(std::map<Uuid, Money> spent);
  CategoryKind kind() const noexcept { return kind_; }

  // The families as listed: the kind's tree, filtered, sorted by name.
  CategoryTree families() const;
  // The archived categories of the kind whose names hold the raw query.
  std::vector<Category> listedArchived() const;
  // The row's figure as text (the hidden form while amounts are hidden).
  QString figureText(const Uuid& id) const;

  std::vector<kit::MenuEntry> rowMenu(const Category& category);
  QFuture<void> unarchive(const Category& category);

  CategoryTreeRows* rows() const noexcept { return rows_; }
  kit::KitLabel* noMatch() const noexcept { return noMatch_; }
  kit::GlassCard* archivedCard() const noexcept { return archivedCard_; }
  ArchivedCategoryRows* archivedRows() const noexcept { return archivedRows_; }

 protected:
  bool event(QEvent* event) override;

 private:
  void refresh();
  void refreshArchived();
  const Category* categoryOf(const Uuid& id) const;

  CofferStore& store_;
  kit::Binding<std::set<Uuid>> open_;
  Actions actions_;
  CategoryKind kind_ = CategoryKind::expense;
  QString query_;
  std::map<Uuid, Money> spent_;

  CategoryTreeRows* rows_ = nullptr;
  kit::KitLabel* noMatch_ = nullptr;
  kit::GlassCard* archivedCard_ = nullptr;
  ArchivedCategoryRows* archivedRows_ = nullptr;
};

}  // namespace coffer
