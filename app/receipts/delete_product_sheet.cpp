#include "app/receipts/delete_product_sheet.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/accounts/account_screens_internal.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "app/receipts/product_browser.h"
#include "app/support/late_answer.h"

namespace coffer {

using account_screens::ActionRow;
using account_screens::captionLabel;
using account_screens::paddedRow;
using kit::ColorToken;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;

DeleteProductSheet::DeleteProductSheet(CofferStore& store, Product product,
                                       std::vector<Product> catalogue,
                                       std::function<void()> onDeleted, QWidget* parent)
    : QWidget(parent),
      store_(store),
      product_(std::move(product)),
      onDeleted_(std::move(onDeleted)) {
  for (Product& other : catalogue) {
    if (other.id != product_.id) choices_.push_back(std::move(other));
  }
  build();
  refresh();
}

void DeleteProductSheet::build() {
  form_ = new kit::Form;

  kit::FormSection* counts = form_->addSection();
  loading_ = new kit::BusyIndicator(kit::interfaceText("Loading"));
  loadingRow_ = paddedRow(loading_, 12);
  counts->addRow(loadingRow_);
  usageText_ = new KitLabel(QString(), Step::body, ColorToken::ink);
  usageText_->setTextFormat(Qt::PlainText);
  usageText_->setWordWrap(true);
  counts->addRow(paddedRow(usageText_, 10));
  retry_ = new ActionRow(kit::interfaceText("Try again"), "arrow.clockwise", ColorToken::accent);
  counts->addRow(account_screens::rowFor(retry_));
  connect(retry_, &QAbstractButton::clicked, this, [this] { readUsage(); });

  move_ = form_->addSection(kit::interfaceText("Move them to"));
  productRow_ = new ActionRow(kit::interfaceText("Product"), std::string(), ColorToken::ink);
  auto* productLine = new QHBoxLayout(productRow_);
  productLine->setContentsMargins(0, 0, 20, 0);
  productLine->addStretch(1);
  productName_ = new KitLabel(QString(), Step::body, ColorToken::inkSecondary);
  productName_->setTextFormat(Qt::PlainText);
  productName_->setAttribute(Qt::WA_TransparentForMouseEvents);
  productLine->addWidget(productName_, 0, Qt::AlignVCenter);
  move_->addRow(account_screens::rowFor(productRow_));
  connect(productRow_, &QAbstractButton::clicked, this, [this] { browse(); });
  noProduct_ = new ActionRow(kit::interfaceText("No product"), std::string(), ColorToken::accent);
  move_->addRow(account_screens::rowFor(noProduct_));
  connect(noProduct_, &QAbstractButton::clicked, this, [this] { setReplacement(std::nullopt); });
  moveNote_ = captionLabel(QString());
  move_->addRow(paddedRow(moveNote_, 10));

  kit::FormSection* removal = form_->addSection();
  delete_ = new ActionRow(kit::interfaceText("Delete product"), "trash", ColorToken::negative);
  removal->addRow(account_screens::rowFor(delete_));
  connect(delete_, &QAbstractButton::clicked, this, [this] { askToDelete(); });
  kit::formChrome(form_);

  stack_ = new kit::SheetStack(form_, this);
  // The product's own name, not a text of the catalogue.
  stack_->setTitle(QString::fromStdString(product_.name));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  kit::setSheetSize(this, kit::SheetSize::valueEntry);
  kit::sheetFrame(this, 420, 360);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  QWidget* order[] = {retry_, productRow_, noProduct_, delete_, cancel_};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void DeleteProductSheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (started_) return;
  readUsage();
}

QFuture<void> DeleteProductSheet::readUsage() {
  started_ = true;
  load_ = Load::reading;
  const int generation = ++readGeneration_;
  refresh();
  return deliverTo(this, store_.receipts().productUsage(product_.id),
                   [this, generation](std::optional<ProductUsage> usage) {
                     if (generation != readGeneration_) return;
                     usage_ = usage;
                     load_ = usage ? Load::read : Load::failed;
                     refresh();
                   });
}

bool DeleteProductSheet::isUsed() const {
  return usage_ && (usage_->items != 0 || usage_->aliases != 0);
}

void DeleteProductSheet::setReplacement(std::optional<Product> replacement) {
  replacement_ = std::move(replacement);
  refresh();
}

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
  loadingRow_->setVisible(load_ == Load::reading);
  usageText_->parentWidget()->setVisible(load_ != Load::reading);
  if (load_ == Load::failed) {
    usageText_->setText(kit::interfaceText("The uses of this product could not be read."));
  } else if (read) {
    usageText_->setText(usageSentence(*usage_));
  }
  retry_->parentWidget()->setVisible(load_ == Load::failed);

  move_->setVisible(read && isUsed());
  productName_->setText(replacement_ ? QString::fromStdString(replacement_->name)
                                     : kit::interfaceText("No product"));
  productRow_->setAccessibleName(kit::interfaceText("Product") + QStringLiteral(": ") +
                                 productName_->text());
  noProduct_->parentWidget()->setVisible(replacement_.has_value());
  moveNote_->setText(
      replacement_
          ? kit::interfaceText(
                "Its items, and the names receipts print for it, move to that product.")
          : kit::interfaceText(
                "With no product, each item keeps its price and leaves the price history."));
  productRow_->setEnabled(!deleting_);
  noProduct_->setEnabled(!deleting_);
  delete_->setEnabled(!deleting_ && !done_);
}

ProductBrowser* DeleteProductSheet::browse() {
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
  setReplacement(found != choices_.end() ? std::optional<Product>(*found) : std::nullopt);
}

QFuture<void> DeleteProductSheet::createReplacement(std::string name) {
  Product made{.id = Uuid::random(), .name = std::move(name)};
  return deliverTo(this, store_.receipts().saveProduct(made), [this, made](bool saved) {
    // A refused save is shown by the store's alert; the choice stays.
    if (saved) setReplacement(made);
  });
}

kit::DestructiveConfirmation* DeleteProductSheet::askToDelete() {
  if (!delete_->isEnabled()) return nullptr;
  if (confirmation_) return confirmation_;
  auto* box = new kit::DestructiveConfirmation(this, kit::interfaceText("Delete this product?"),
                                               kit::interfaceText("This cannot be undone."),
                                               kit::interfaceText("Delete product"));
  box->cancelButton()->setFocus();
  connect(box, &QDialog::accepted, this, [this] { confirmDeletion(); });
  confirmation_ = box;
  box->open();
  return box;
}

QFuture<void> DeleteProductSheet::confirmDeletion() {
  if (deleting_ || done_) return QtFuture::makeReadyFuture();
  deleting_ = true;
  refresh();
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
                     done_ = true;
                     refresh();
                     kit::dismissSheet(this);
                     if (onDeleted_) onDeleted_();
                   });
}

}  // namespace coffer
