// The sheet that deletes one product. It first reads how much hangs on it
// (receipt items bought under it, names receipts print for it); when
// anything does, another product can be chosen to take them over (picked
// in the product browser, or made there from a typed name, stored at once)
// or they are left without a product. "Delete product" asks for
// confirmation; the sheet closes and then tells `onDeleted` only when the
// deletion went through, and stays as it was otherwise. A failed read says
// so and offers to read again.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/categories/reassign_form.h"
#include "app/kit/destructive_confirmation.h"
#include "core/receipts/product.h"
#include "core/repositories/usage_records.h"

namespace coffer {

class CofferStore;
class ProductBrowser;

class DeleteProductSheet : public QWidget {
  Q_OBJECT

 public:
  enum class Load { reading, read, failed };

  DeleteProductSheet(CofferStore& store, Product product, std::vector<Product> catalogue,
                     std::function<void()> onDeleted, QWidget* parent = nullptr);

  const Product& product() const noexcept { return product_; }
  // The catalogue without the product itself, in its order.
  const std::vector<Product>& choices() const noexcept { return choices_; }
  Load load() const noexcept { return load_; }
  const std::optional<ProductUsage>& usage() const noexcept { return usage_; }
  // Anything hangs on the product: an item or a printed name.
  bool isUsed() const;
  const std::optional<Product>& replacement() const noexcept { return replacement_; }
  void setReplacement(std::optional<Product> replacement);
  bool isDeleting() const noexcept { return deleting_; }

  // The counts in words: the safe sentence, or both counted sentences.
  static QString usageSentence(const ProductUsage& usage);

  // Reads the counts again (the first read starts when the sheet is shown).
  QFuture<void> readUsage();
  // "Product": the browser of the other products, over this sheet.
  ProductBrowser* browse();
  // The browser's pick: the first choice of that id (none when there is none).
  void pickReplacement(const Uuid& id);
  // The browser's create: stores a new product of that name, which becomes
  // the replacement once stored.
  QFuture<void> createReplacement(std::string name);
  // "Delete product": the confirmation, then `confirmDeletion` from its button.
  kit::DestructiveConfirmation* askToDelete();
  QFuture<void> confirmDeletion();

  kit::SheetStack* stack() const noexcept { return ui_.stack; }
  kit::Form* form() const noexcept { return ui_.form; }
  kit::BusyIndicator* loadingIndicator() const noexcept { return ui_.loading; }
  kit::KitLabel* usageText() const noexcept { return ui_.usageText; }
  account_screens::ActionRow* retryButton() const noexcept { return ui_.retry; }
  kit::FormSection* moveSection() const noexcept { return ui_.move; }
  account_screens::ActionRow* productRow() const noexcept { return ui_.replacement; }
  kit::KitLabel* productName() const noexcept { return ui_.replacementName; }
  account_screens::ActionRow* noProductButton() const noexcept { return ui_.none; }
  kit::KitLabel* moveNote() const noexcept { return ui_.moveNote; }
  account_screens::ActionRow* deleteButton() const noexcept { return ui_.remove; }
  kit::PillButton* cancelButton() const noexcept { return ui_.cancel; }
  kit::DestructiveConfirmation* confirmation() const noexcept { return confirmation_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  void refresh();

  CofferStore& store_;
  Product product_;
  std::vector<Product> choices_;
  std::function<void()> onDeleted_;
  Load load_ = Load::reading;
  std::optional<ProductUsage> usage_;
  std::optional<Product> replacement_;
  bool started_ = false;
  bool deleting_ = false;
  bool done_ = false;
  int readGeneration_ = 0;

  ReassignForm ui_;
  QPointer<kit::DestructiveConfirmation> confirmation_;
};

}  // namespace coffer
