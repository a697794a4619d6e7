/*
 * Lets the user change the ledger's base currency after a question, and opens the sheets that
 * export or restore a copy. A picked code is held as pending and shown in the row while the
 * question is up; accepting hands it to the store, rejecting drops it and shows the stored code
 * again. The question and the sheets are held by guarded pointers, which turn null once those
 * windows are destroyed.
 */
#include "app/settings/portable_copy_section.h"

#include <QAbstractButton>
#include <QDialog>
#include <QWidget>

#include "app/accounts/account_screens_internal.h"
#include "app/currencies/currency_picker.h"
#include "app/importexport/portable_copy_sheets.h"
#include "app/kit/choice_menu.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_host.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/model/session_area.h"
#include "app/settings/settings_rows.h"
#include "core/money/currency_code.h"

namespace coffer {

PortableCopySection::PortableCopySection(kit::Form& form, CofferStore& store)
    : QObject(&form),
      store_(store),
      section_(form.addSection(
          settings_rows::text("Your data"),
          settings_rows::text("The base currency is the one totals and net worth add up in. A "
                              "copy for another device is sealed with a passphrase you choose and "
                              "opens on any device with Tallyfern."))) {
  // The row's binding reads currency_, so it is filled before the row is made. The row is still
  // null in this call, and its refresh is skipped.
  showStoredCurrency();
  currencyRow_ = new CurrencyPickerRow(
      "Base currency", true,
      kit::Binding<std::string>{[this] { return currency_; },
                                [this](std::string code) { chooseCurrency(code); }},
      store_);
  copy_ = new account_screens::ActionRow(settings_rows::text("Copy for another device"), {},
                                         kit::ColorToken::accent);
  restore_ = new account_screens::ActionRow(settings_rows::text("Restore a copy"), {},
                                            kit::ColorToken::accent);
  // Inside the row's tile, as wide as the rows under it.
  currencyRow_->setContentsMargins(20, 8, 20, 8);
  section_->addRow(currencyRow_);
  section_->addRow(account_screens::rowFor(copy_));
  section_->addRow(account_screens::rowFor(restore_));
  restoredLine_ = new kit::KitLabel(settings_rows::text("The copy is restored: its data is open."),
                                    kit::TypeRamp::Step::body, kit::ColorToken::inkSecondary);
  restoredLine_->setWordWrap(true);
  restoredLine_->setContentsMargins(20, 8, 20, 8);
  restoredLine_->hide();
  section_->addRow(restoredLine_);
  connect(copy_, &QAbstractButton::clicked, this, [this] { openExportSheet(); });
  connect(restore_, &QAbstractButton::clicked, this, [this] { openRestoreSheet(); });
  // While a question is up the row shows the code being asked about, so a change of the
  // environment must not put the stored one back.
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change == SessionChange::environment && !confirmation_) showStoredCurrency();
  });
}

void PortableCopySection::showStoredCurrency() {
  currency_ = store_.environment() ? store_.environment()->baseCurrency.code() : std::string("EUR");
  if (currencyRow_ != nullptr) currencyRow_->refresh();
}

void PortableCopySection::chooseCurrency(const std::string& code) {
  if (code.empty() || !store_.environment()) return;
  if (code == store_.environment()->baseCurrency.code()) return;
  // An earlier question is rejected before the new code is noted: its rejected handler clears
  // pending_ and resets the row, and run later it would wipe the new choice.
  if (confirmation_) confirmation_->reject();
  pending_ = CurrencyCode(code).code();
  currency_ = code;
  auto* box = new kit::DestructiveConfirmation(
      section_->window(), kit::interfaceText("Change the base currency?"),
      kit::interfaceText("Totals and net worth will add up in {code}, and amounts saved without a "
                         "currency of their own will be read in it.",
                         {{"code", pending_}}),
      kit::interfaceText("Change"));
  // The keyboard starts on the button that changes nothing.
  box->cancelButton()->setFocus();
  connect(box, &QDialog::accepted, this, [this] { confirmCurrency(); });
  connect(box, &QDialog::rejected, this, [this] {
    pending_.clear();
    showStoredCurrency();
  });
  confirmation_ = box;
  // Returns at once; the answer arrives through the two connections above.
  box->open();
}

// The pending code is copied and cleared before the store is called, so a second call finds it
// empty, changes nothing and gets a finished future.
QFuture<void> PortableCopySection::confirmCurrency() {
  if (pending_.empty()) return QtFuture::makeReadyFuture();
  const CurrencyCode code(pending_);
  pending_.clear();
  return store_.setBaseCurrency(code);
}

// The caller keeps the returned host to know whether its sheet is still up.
kit::SheetHost* PortableCopySection::present(QWidget* sheet) {
  auto* host = new kit::SheetHost(sheet, section_->window());
  host->sheetChrome();
  host->present();
  return host;
}

// A second click while the sheet is up does nothing.
void PortableCopySection::openExportSheet() {
  if (exportSheet_) return;
  exportSheet_ = present(new PortableExportSheet(store_));
}

// The line about a finished restore is hidden at each new opening, so it speaks of the latest
// sheet and returns only when that sheet reports success.
void PortableCopySection::openRestoreSheet() {
  if (restoreSheet_) return;
  auto* sheet = new PortableRestoreSheet(store_);
  restoredLine_->hide();
  connect(sheet, &PortableRestoreSheet::restored, this, [this] { restoredLine_->show(); });
  restoreSheet_ = present(sheet);
}

}  // namespace coffer
