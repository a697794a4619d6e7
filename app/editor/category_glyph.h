// A category's icon in front of its menu: the category's symbol in an
// untinted circle, or a dashed circle in the faint ink while no category
// (or one the list does not hold) is chosen. Decoration, like every icon
// circle: hidden from assistive technologies.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/kit/category_icon_circle.h"
#include "app/kit/transaction_row_item.h"
#include "core/categories/category.h"

namespace coffer {

class CategoryGlyph : public kit::CategoryIconCircle {
  Q_OBJECT

 public:
  // What the glyph draws for `categoryID` among `categories`.
  struct Look {
    std::string symbol;
    KitColor tint;
    friend bool operator==(const Look&, const Look&) = default;
  };
  static constexpr const char* kEmptySymbol = "circle.dashed";
  static Look look(const std::vector<Category>& categories, const std::optional<Uuid>& categoryID);

  CategoryGlyph(std::vector<Category> categories, std::optional<Uuid> categoryID,
                kit::Density density = kit::kDefaultDensity, QWidget* parent = nullptr);

  void setCategories(std::vector<Category> categories);
  void setCategoryID(std::optional<Uuid> categoryID);
  const Look& shown() const noexcept { return look_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<Category> categories_;
  std::optional<Uuid> categoryID_;
  Look look_;
};

}  // namespace coffer
