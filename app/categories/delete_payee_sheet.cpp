#include "app/categories/delete_payee_sheet.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <utility>

#include "app/accounts/account_screens_internal.h"
#include "app/categories/payee_browser.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"

namespace coffer {

using account_screens::ActionRow;
using account_screens::captionLabel;
using account_screens::paddedRow;
using kit::ColorToken;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;

DeletePayeeSheet::DeletePayeeSheet(CofferStore& store, Payee payee, std::function<void()> onDeleted,
                                   QWidget* parent)
    : QWidget(parent), store_(store), payee_(std::move(payee)), onDeleted_(std::move(onDeleted)) {
  build();
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this,
          [this](CategoriesChange change) {
            if (change == CategoriesChange::payees) refresh();
          });
  refresh();
}

void DeletePayeeSheet::build() {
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
  shop_ = new ActionRow(kit::interfaceText("Shop"), std::string(), ColorToken::ink);
  auto* shopLine = new QHBoxLayout(shop_);
  shopLine->setContentsMargins(0, 0, 20, 0);
  shopLine->addStretch(1);
  shopName_ = new KitLabel(QString(), Step::body, ColorToken::inkSecondary);
  shopName_->setTextFormat(Qt::PlainText);
  shopName_->setAttribute(Qt::WA_TransparentForMouseEvents);
  shopLine->addWidget(shopName_, 0, Qt::AlignVCenter);
  move_->addRow(account_screens::rowFor(shop_));
  connect(shop_, &QAbstractButton::clicked, this, [this] { browse(); });
  noShop_ = new ActionRow(kit::interfaceText("No shop"), std::string(), ColorToken::accent);
  move_->addRow(account_screens::rowFor(noShop_));
  connect(noShop_, &QAbstractButton::clicked, this, [this] { setReplacement(std::nullopt); });
  moveNote_ = captionLabel(QString());
  move_->addRow(paddedRow(moveNote_, 10));

  kit::FormSection* removal = form_->addSection();
  delete_ = new ActionRow(kit::interfaceText("Delete payee"), "trash", ColorToken::negative);
  removal->addRow(account_screens::rowFor(delete_));
  connect(delete_, &QAbstractButton::clicked, this, [this] { askToDelete(); });
  kit::formChrome(form_);

  stack_ = new kit::SheetStack(form_, this);
  stack_->setTitle(QString::fromStdString(payee_.name));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  kit::setSheetSize(this, kit::SheetSize::valueEntry);
  kit::sheetFrame(this, 420, 360);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  QWidget* order[] = {retry_, shop_, noShop_, delete_, cancel_};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void DeletePayeeSheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (started_) return;
  started_ = true;
  readUsage();
}

QFuture<void> DeletePayeeSheet::readUsage() {
  started_ = true;
  load_ = Load::reading;
  refresh();
  return deliverTo(this, store_.payeeUsage(payee_.id), [this](std::optional<PayeeUsage> usage) {
    usage_ = usage;
    load_ = usage ? Load::read : Load::failed;
    refresh();
  });
}

bool DeletePayeeSheet::isUsed() const {
  return usage_ && (usage_->transactions != 0 || usage_->schedules != 0 || usage_->rules != 0);
}

void DeletePayeeSheet::setReplacement(std::optional<Uuid> replacement) {
  replacement_ = std::move(replacement);
  refresh();
}

QString DeletePayeeSheet::replacementName() const {
  if (replacement_) {
    for (const Payee& other : store_.payees()) {
      if (other.id == *replacement_) return QString::fromStdString(other.name);
    }
  }
  return kit::interfaceText("No shop");
}

void DeletePayeeSheet::refresh() {
  const bool read = load_ == Load::read;
  loadingRow_->setVisible(load_ == Load::reading);
  usageText_->parentWidget()->setVisible(load_ != Load::reading);
  if (load_ == Load::failed) {
    usageText_->setText(kit::interfaceText("The uses of this payee could not be read."));
  } else if (read && isUsed()) {
    usageText_->setText(kit::interfaceText(
        "Used by {transactions, plural, one {# transaction} other {# transactions}}, "
        "{schedules, plural, one {# commitment} other {# commitments}} and "
        "{rules, plural, one {# rule} other {# rules}}.",
        {{"transactions", usage_->transactions},
         {"schedules", usage_->schedules},
         {"rules", usage_->rules}}));
  } else if (read) {
    usageText_->setText(
        kit::interfaceText("No transaction uses this payee, so it can be deleted safely."));
  }
  retry_->parentWidget()->setVisible(load_ == Load::failed);

  move_->setVisible(read && isUsed());
  shopName_->setText(replacementName());
  shop_->setAccessibleName(kit::interfaceText("Shop") + QStringLiteral(": ") + shopName_->text());
  noShop_->parentWidget()->setVisible(replacement_.has_value());
  moveNote_->setText(
      replacement_
          ? kit::interfaceText("Everything moves to that shop, as a merge does, with the spellings "
                               "the app learned.")
          : kit::interfaceText("With no payee, each transaction keeps its amount."));
  shop_->setEnabled(!deleting_);
  noShop_->setEnabled(!deleting_);
  // Without the counts the user cannot see what goes, nor choose a shop.
  delete_->setEnabled(read && !deleting_ && !done_);
}

PayeeBrowser* DeletePayeeSheet::browse() {
  auto* browser = new PayeeBrowser(store_, replacement_, payee_.id,
                                   [this](const Uuid& id) { setReplacement(id); });
  presentPayeeBrowser(browser, this);
  return browser;
}

kit::DestructiveConfirmation* DeletePayeeSheet::askToDelete() {
  if (!delete_->isEnabled()) return nullptr;
  if (confirmation_) return confirmation_;
  auto* box = new kit::DestructiveConfirmation(this, kit::interfaceText("Delete this payee?"),
                                               kit::interfaceText("This cannot be undone."),
                                               kit::interfaceText("Delete payee"));
  box->cancelButton()->setFocus();
  connect(box, &QDialog::accepted, this, [this] { confirmDeletion(); });
  confirmation_ = box;
  box->open();
  return box;
}

QFuture<void> DeletePayeeSheet::confirmDeletion() {
  if (deleting_ || done_ || load_ != Load::read) return QtFuture::makeReadyFuture();
  deleting_ = true;
  refresh();
  return deliverTo(this, store_.deletePayee(payee_.id, isUsed() ? replacement_ : std::nullopt),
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
