/*
 * Runs the deletion as a small state machine: a step changes a few fields and then calls refresh,
 * which derives the form's texts, visibility and enabled buttons from them. The store's reads,
 * saves and deletions answer later through deliverTo, so the lambdas settle the state, not the
 * methods that start the work. Showing the sheet starts the first read of the counts; the rest
 * follows from button presses, with deleting_ and done_ keeping a second deletion from starting.
 */
#include "app/receipts/delete_product_sheet.h"

#include <algorithm>
#include <utility>

#include "app/accounts/account_screens_internal.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "app/receipts/product_browser.h"
#include "app/support/late_answer.h"

namespace coffer {

DeleteProductSheet::DeleteProductSheet(CofferStore& store, Product product,
                                       std::vector<Product> catalogue,
                                       std::function<void()> onDeleted, QWidget* parent)
    : QWidget(parent),
      store_(store),
      product_(std::move(product)),
      onDeleted_(std::move(onDeleted)) {
  // Drops the product by id, not by name, so it cannot be offered as its own replacement. With a
  // catalogue of A, B, C and product B, choices_ ends as A, C.
  for (Product& other : catalogue) {
    if (other.id != product_.id) choices_.push_back(std::move(other));
  }
  build();
  refresh();
}

void DeleteProductSheet::build() {
  ui_ = ReassignForm::build(*this,
                            {kit::interfaceText("Product"), kit::interfaceText("No product"),
                             kit::interfaceText("Delete product")},
                            QString::fromStdString(product_.name));
  connect(ui_.retry, &QAbstractButton::clicked, this, [this] { readUsage(); });
  connect(ui_.replacement, &QAbstractButton::clicked, this, [this] { browse(); });
  connect(ui_.none, &QAbstractButton::clicked, this, [this] { setReplacement(std::nullopt); });
  connect(ui_.remove, &QAbstractButton::clicked, this, [this] { askToDelete(); });
  connect(ui_.cancel, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
}

void DeleteProductSheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A widget can be shown more than once. readUsage sets started_, so a later show, or one after
  // an explicit read, does not start another.
  if (started_) return;
  readUsage();
}

QFuture<void> DeleteProductSheet::readUsage() {
  started_ = true;
  load_ = Load::reading;
  // Numbers this read so that only the newest may answer. If read 1 is still pending when a retry
  // starts read 2, the answer to 1 finds readGeneration_ at 2 and is dropped.
  const int generation = ++readGeneration_;
  refresh();
  return deliverTo(this, store_.receipts().productUsage(product_.id),
                   [this, generation](std::optional<ProductUsage> usage) {
                     if (generation != readGeneration_) return;
                     // An empty answer means the read failed. It also replaces earlier counts, so
                     // isUsed turns false with it.
                     usage_ = usage;
                     load_ = usage ? Load::read : Load::failed;
                     refresh();
                   });
}

bool DeleteProductSheet::isUsed() const {
  // False as well while no counts have been read.
  return usage_ && (usage_->items != 0 || usage_->aliases != 0);
}

void DeleteProductSheet::setReplacement(std::optional<Product> replacement) {
  replacement_ = std::move(replacement);
  refresh();
}

// Gives one fixed sentence when both counts are zero, otherwise always both sentences, even if one
// count is zero. Items 1 and aliases 3 give "Bought 1 time. Receipts print it in 3 ways."
QString DeleteProductSheet::usageSentence(const ProductUsage& usage) {
  if (usage.items == 0 && usage.aliases == 0) {
    return kit::interfaceText(
        "Nothing was bought under this product, so it can be deleted safely.");
  }
  // Plain digits, without grouping; the count itself picks the plural.
  const QString bought = kit::interfaceText(
      "{count, plural, one {Bought {digits} time.} other {Bought {digits} times.}}",
      {{"count", usage.items}, {"digits", std::to_string(usage.items)}});
  const QString printed = kit::interfaceText(
      "{count, plural, one {Receipts print it in {digits} way.} "
      "other {Receipts print it in {digits} ways.}}",
      {{"count", usage.aliases}, {"digits", std::to_string(usage.aliases)}});
  return bought + QLatin1Char(' ') + printed;
}

void DeleteProductSheet::refresh() {
  const bool read = load_ == Load::read;
  ui_.loadingRow->setVisible(load_ == Load::reading);
  // Hides the parent that holds the text, not just the label; the retry and "no product" rows
  // below are switched the same way.
  ui_.usageText->parentWidget()->setVisible(load_ != Load::reading);
  if (load_ == Load::failed) {
    ui_.usageText->setText(kit::interfaceText("The uses of this product could not be read."));
  } else if (read) {
    // Dereferencing is sound here because load_ becomes read only together with a filled usage_.
    ui_.usageText->setText(usageSentence(*usage_));
  }
  ui_.retry->parentWidget()->setVisible(load_ == Load::failed);

  // Tests the load state too, since usage_ keeps the old counts while a new read is running.
  ui_.move->setVisible(read && isUsed());
  ui_.replacementName->setText(replacement_ ? QString::fromStdString(replacement_->name)
                                            : kit::interfaceText("No product"));
  // Built from the label's text, so it has to follow the setText above. Without a choice it reads
  // "Product: No product".
  ui_.replacement->setAccessibleName(kit::interfaceText("Product") + QStringLiteral(": ") +
                                     ui_.replacementName->text());
  ui_.none->parentWidget()->setVisible(replacement_.has_value());
  ui_.moveNote->setText(
      replacement_
          ? kit::interfaceText(
                "Its items, and the names receipts print for it, move to that product.")
          : kit::interfaceText(
                "With no product, each item keeps its price and leaves the price history."));
  ui_.replacement->setEnabled(!deleting_);
  ui_.none->setEnabled(!deleting_);
  // done_ keeps this button off after a successful deletion, when deleting_ is already false
  // again.
  ui_.remove->setEnabled(!deleting_ && !done_);
}

ProductBrowser* DeleteProductSheet::browse() {
  // Passes the current choice on so the browser can tick its row; choices_ itself is copied and
  // stays intact here.
  const std::optional<Uuid> selected =
      replacement_ ? std::optional<Uuid>(replacement_->id) : std::nullopt;
  auto* browser = new ProductBrowser(
      choices_, selected, [this](const Uuid& id) { pickReplacement(id); },
      [this](const std::string& name) { createReplacement(name); });
  presentProductBrowser(browser, this);
  return browser;
}

void DeleteProductSheet::pickReplacement(const Uuid& id) {
  const auto found = std::find_if(choices_.begin(), choices_.end(),
                                  [&id](const Product& other) { return other.id == id; });
  // An id that is not among choices_ clears the replacement instead of keeping the previous one.
  setReplacement(found != choices_.end() ? std::optional<Product>(*found) : std::nullopt);
}

QFuture<void> DeleteProductSheet::createReplacement(std::string name) {
  // The id is made here, before saving, so the product kept as the replacement carries the same id
  // as the stored one.
  Product made{.id = Uuid::random(), .name = std::move(name)};
  return deliverTo(this, store_.receipts().saveProduct(made), [this, made](bool saved) {
    // A refused save is shown by the store's alert; the choice stays.
    if (saved) setReplacement(made);
  });
}

kit::DestructiveConfirmation* DeleteProductSheet::askToDelete() {
  if (!ui_.remove->isEnabled()) return nullptr;
  // While a confirmation exists it is returned instead of opening a second. confirmation_ is a
  // QPointer, so it turns null once the box is destroyed and a new one can be made.
  if (confirmation_) return confirmation_;
  auto* box = new kit::DestructiveConfirmation(this, kit::interfaceText("Delete this product?"),
                                               kit::interfaceText("This cannot be undone."),
                                               kit::interfaceText("Delete product"));
  box->cancelButton()->setFocus();
  connect(box, &QDialog::accepted, this, [this] { confirmDeletion(); });
  confirmation_ = box;
  // open returns at once; the answer arrives through the accepted signal connected above.
  box->open();
  return box;
}

QFuture<void> DeleteProductSheet::confirmDeletion() {
  // This method can be called without the confirmation box, so it checks for itself; a repeated
  // call gets a finished future and does nothing.
  if (deleting_ || done_) return QtFuture::makeReadyFuture();
  deleting_ = true;
  refresh();
  // Without a replacement an empty id goes to the store, the case moveNote describes as leaving
  // the price history.
  const std::optional<Uuid> replacementID =
      replacement_ ? std::optional<Uuid>(replacement_->id) : std::nullopt;
  return deliverTo(this, store_.receipts().deleteProduct(product_.id, replacementID),
                   [this](bool deleted) {
                     deleting_ = false;
                     // A failure is shown by the store's alert; the sheet stays for another try.
                     if (!deleted) {
                       refresh();
                       return;
                     }
                     // Set before refresh, which would otherwise enable the delete button again
                     // now that deleting_ is false.
                     done_ = true;
                     refresh();
                     kit::dismissSheet(this);
                     if (onDeleted_) onDeleted_();
                   });
}

}  // namespace coffer
