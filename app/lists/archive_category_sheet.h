// The sheet that archives one category: it may first move the category's
// past transactions (and the payees that default to it) to another category
// of the same kind, warning when the two count differently for taxes.
// "Archive" writes once through the app model, stays disabled while the
// write runs, and closes only once the category is archived; a failed write
// is shown by the store's alert and the sheet stays with the choice made.
#pragma once

#include <QFuture>
#include <QWidget>
#include <optional>
#include <vector>

#include "core/categories/category.h"
#include "core/taxes/tax.h"

namespace coffer {

class CofferStore;
class CategoryMenu;

namespace kit {
class KitLabel;
class PillButton;
class SheetHost;
class SheetStack;
}  // namespace kit

// Whether moving the transactions of `category` to `replacement` changes
// how they count for taxes, by the first profile of each in `profiles`.
bool archiveChangesTaxes(const std::vector<TaxProfile>& profiles, const Uuid& category,
                         const std::optional<Uuid>& replacement);

class ArchiveCategorySheet : public QWidget {
  Q_OBJECT

 public:
  ArchiveCategorySheet(CofferStore& store, Category category, QWidget* parent = nullptr);

  const Category& category() const noexcept { return category_; }
  const std::optional<Uuid>& replacementID() const noexcept { return replacementID_; }
  void setReplacementID(std::optional<Uuid> id);
  // The categories the menu offers: the others of the same kind.
  std::vector<Category> options() const;
  bool showsTaxWarning() const;
  bool isArchiving() const noexcept { return archiving_; }
  bool hasTaxProfiles() const noexcept { return profilesRead_; }

  // Reads the tax profiles (the first read starts when the sheet is shown).
  QFuture<void> readTaxProfiles();
  // "Archive".
  QFuture<void> archive();

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::KitLabel* explanation() const noexcept { return explanation_; }
  CategoryMenu* menu() const noexcept { return menu_; }
  kit::KitLabel* taxWarning() const noexcept { return warning_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* archiveButton() const noexcept { return archive_; }

  static constexpr int kMinimumWidth = 420;
  static constexpr int kMinimumHeight = 320;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void refresh();

  CofferStore& store_;
  Category category_;
  std::optional<Uuid> replacementID_;
  std::vector<TaxProfile> taxProfiles_;
  bool profilesRead_ = false;
  bool started_ = false;
  bool archiving_ = false;
  bool done_ = false;

  kit::SheetStack* stack_ = nullptr;
  kit::KitLabel* explanation_ = nullptr;
  CategoryMenu* menu_ = nullptr;
  kit::KitLabel* warning_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* archive_ = nullptr;
};

// Presents the sheet over `presenter`'s window in the shared sheet chrome.
kit::SheetHost* presentArchiveCategory(QWidget* presenter, CofferStore& store, Category category);

}  // namespace coffer
