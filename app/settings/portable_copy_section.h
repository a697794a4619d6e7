// The "Your data" section of the settings: the base currency of the open
// ledger (a change is confirmed first, since totals and amounts stored
// without a currency of their own are read in it from then on) and the two
// entries to portable copies, each opening its sheet over the window.
#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <string>

#include "app/kit/destructive_confirmation.h"
#include "app/kit/sheet_host.h"

namespace coffer {

class CofferStore;
class CurrencyPickerRow;

namespace kit {
class Form;
class FormSection;
class KitLabel;
}  // namespace kit
namespace account_screens {
class ActionRow;
}

class PortableCopySection : public QObject {
  Q_OBJECT

 public:
  PortableCopySection(kit::Form& form, CofferStore& store);

  kit::FormSection* section() const noexcept { return section_; }
  CurrencyPickerRow* currencyRow() const noexcept { return currencyRow_; }
  account_screens::ActionRow* copyButton() const noexcept { return copy_; }
  account_screens::ActionRow* restoreButton() const noexcept { return restore_; }
  // The line under the rows once a copy was restored from here.
  kit::KitLabel* restoredLine() const noexcept { return restoredLine_; }
  // The code the row shows: the open ledger's base currency, "EUR" without one.
  const std::string& currency() const noexcept { return currency_; }
  // The confirmation of a change while it is up; the sheets while they are.
  kit::DestructiveConfirmation* confirmation() const noexcept { return confirmation_; }
  kit::SheetHost* exportSheet() const noexcept { return exportSheet_; }
  kit::SheetHost* restoreSheet() const noexcept { return restoreSheet_; }

  // The row chose `code`: a change asks first; the same code, an empty one
  // or no open ledger changes nothing.
  void chooseCurrency(const std::string& code);
  // "Change" in the confirmation.
  QFuture<void> confirmCurrency();
  // Fills the row from the open ledger again.
  void showStoredCurrency();
  void openExportSheet();
  void openRestoreSheet();

 private:
  kit::SheetHost* present(QWidget* sheet);

  CofferStore& store_;
  std::string currency_;
  std::string pending_;
  kit::FormSection* section_;
  CurrencyPickerRow* currencyRow_ = nullptr;
  account_screens::ActionRow* copy_;
  account_screens::ActionRow* restore_;
  kit::KitLabel* restoredLine_;
  QPointer<kit::DestructiveConfirmation> confirmation_;
  QPointer<kit::SheetHost> exportSheet_;
  QPointer<kit::SheetHost> restoreSheet_;
};

}  // namespace coffer
