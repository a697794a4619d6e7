// The editor's category section of an expense or an income: the "Split
// across categories" switch (not while the parts pick their accounts:
// such a draft is split), then either the split part rows or the draft's
// one category (its glyph, "Category" and the category menu) with, for an
// income without one, the note that it goes under Other, and "New
// category". "New category" hands the caller the place the category it
// makes will fill (`CategorySlot`); the caller opens the category editor
// and puts the saved category there with `fillCategorySlot`.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "app/drafts/transaction_draft.h"
#include "app/editor/category_slot.h"
#include "app/kit/density_motion.h"

namespace coffer {

class CategoryGlyph;
class CategoryMenu;
class CofferStore;
class NewCategoryButton;
class SplitPartRows;

namespace kit {
class KitLabel;
class TallyfernSwitch;
}  // namespace kit

class CategorySection : public QWidget {
  Q_OBJECT

 public:
  // The draft and the store outlive the section; `newCategory` receives the
  // slot of each "New category".
  CategorySection(TransactionDraft& draft, CofferStore& store, std::vector<Uuid> recentAccounts,
                  std::function<void(CategorySlot)> newCategory,
                  kit::Density density = kit::kDefaultDensity, kit::Motion::Resolver motion = {},
                  QWidget* parent = nullptr);

  void setRecentAccounts(std::vector<Uuid> recentAccounts);

  // Chooses the slot and hands it over.
  void startNewCategory();

  QWidget* splitRow() const noexcept { return splitRow_; }
  kit::TallyfernSwitch* splitSwitch() const noexcept { return split_; }
  SplitPartRows* partRows() const noexcept { return rows_; }
  QWidget* singleRow() const noexcept { return single_; }
  CategoryGlyph* glyph() const noexcept { return glyph_; }
  CategoryMenu* categoryMenu() const noexcept { return menu_; }
  kit::KitLabel* incomeNote() const noexcept { return note_; }
  NewCategoryButton* newCategoryButton() const noexcept { return newCategory_; }
  // The animation the last flip of the switch ran in; none before one.
  const std::optional<kit::Motion::Animation>& lastAnimation() const noexcept {
    return lastAnimation_;
  }

 private:
  void makeMenu();
  void showChoices();
  void showVisibility();

  TransactionDraft& draft_;
  CofferStore& store_;
  std::function<void(CategorySlot)> newCategoryTaken_;
  kit::Density density_;
  kit::Motion::Resolver motion_;
  QWidget* splitRow_ = nullptr;
  kit::TallyfernSwitch* split_ = nullptr;
  SplitPartRows* rows_ = nullptr;
  QWidget* single_ = nullptr;
  CategoryGlyph* glyph_ = nullptr;
  CategoryMenu* menu_ = nullptr;
  kit::KitLabel* note_ = nullptr;
  QWidget* noteRow_ = nullptr;
  NewCategoryButton* newCategory_ = nullptr;
  std::optional<kit::Motion::Animation> lastAnimation_;
};

}  // namespace coffer
