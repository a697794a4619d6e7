// Choosing several categories inside a list or a form: the chosen ones,
// ticked, in the order they were chosen, then up to three most used ones to
// tick, then "See all…", which opens the category browser over every option
// and ticks and unticks there at once. A row moves as soon as it is ticked
// or unticked; the first chosen category can carry the "Default" mark. The
// only thing written is the caller's list of chosen ids. The rows stand in
// a column of their own, each on the row tile; no section or heading.
#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "app/kit/choice_menu.h"
#include "app/kit/pressable.h"
#include "core/categories/category.h"

class QVBoxLayout;

namespace coffer {

class CofferStore;
class CategoryBrowser;
class CategoryPickRow;

namespace kit {
class SheetHost;
}

// One row: the category's symbol in its palette colour, its display name,
// room, and while chosen the "Default" mark (when asked) and a filled
// check circle. A checkable button to assistive technologies.
class CategoryChecklistRow : public kit::PressableArea {
  Q_OBJECT

 public:
  CategoryChecklistRow(Category category, QString name, bool isChosen, bool isDefault,
                       QWidget* parent = nullptr);

  const Category& category() const noexcept { return category_; }
  const QString& name() const noexcept { return name_; }
  bool isChosen() const noexcept { return chosen_; }
  bool showsDefault() const noexcept { return default_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr int kHeight = 44;
  static constexpr int kSpacing = 16;
  static constexpr int kSymbolSide = 16;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Category category_;
  QString name_;
  bool chosen_;
  bool default_;
};

class CategoryChecklist : public QWidget {
  Q_OBJECT

 public:
  // `store` (may be null) is handed to the browser for its "New category".
  CategoryChecklist(kit::Binding<std::vector<Uuid>> chosen, std::vector<Category> options,
                    std::vector<Uuid> mostUsed, bool marksDefault, CofferStore* store = nullptr,
                    QWidget* parent = nullptr);

  void setOptions(std::vector<Category> options);
  void setMostUsed(std::vector<Uuid> mostUsed);
  // Shows the binding's list again, after a change made elsewhere.
  void refresh();

  // Ticks an unchosen category at the end, unticks a chosen one.
  void toggle(const Uuid& id);
  const std::vector<CategoryChecklistRow*>& rows() const noexcept { return rows_; }
  CategoryPickRow* seeAllButton() const noexcept { return seeAll_; }

  void browse();
  bool isBrowsing() const noexcept { return !browserSheet_.isNull(); }
  CategoryBrowser* browser() const;

 private:
  kit::Binding<std::vector<Uuid>> chosen_;
  std::vector<Category> options_;
  std::vector<Uuid> mostUsed_;
  bool marksDefault_;
  CofferStore* store_;
  QVBoxLayout* column_;
  std::vector<CategoryChecklistRow*> rows_;
  CategoryPickRow* seeAll_;
  QPointer<kit::SheetHost> browserSheet_;
};

}  // namespace coffer
