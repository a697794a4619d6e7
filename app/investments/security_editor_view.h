// The sheet that makes an investment (a security) or changes one: its
// name, its ticker or ISIN, its kind and the currency it is priced in. A
// save hands the security to the app model, which trims the symbol and
// refuses a currency change of a security with trades or prices in its
// old currency; the sheet closes only once the model has stored it.
//
// The id a save writes is fixed when the sheet opens, so a save pressed
// again after a refusal or a lost answer writes the same security; Save is
// disabled while a save runs.
#pragma once

#include <QFuture>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/kit/missing_field.h"
#include "core/investments/investment.h"
#include "core/money/currency_code.h"
#include "core/support/missing_field.h"

class QLineEdit;

namespace coffer {

class CofferStore;
class CurrencyPickerRow;

namespace kit {
class ChoiceMenu;
class FeedbackSink;
class Form;
class PillButton;
class SheetStack;
}  // namespace kit

class SecurityEditorView : public QWidget {
  Q_OBJECT

 public:
  using OnSaved = std::function<void(const Security&)>;

  // `security` none: a new investment in `proposedCurrency`, else the
  // ledger's base currency, else EUR.
  SecurityEditorView(CofferStore& store, std::optional<Security> security, OnSaved onSaved = {},
                     std::optional<CurrencyCode> proposedCurrency = std::nullopt,
                     kit::FeedbackSink* feedback = nullptr, QWidget* parent = nullptr);
  ~SecurityEditorView() override;

  // The currency a new investment starts in.
  static std::string startingCurrency(const CofferStore& store,
                                      const std::optional<CurrencyCode>& proposed);
  // The security a save writes from what is typed; none when the name is
  // blank.
  static std::optional<Security> built(const Uuid& id, const std::string& name,
                                       const std::string& symbol, SecurityKind kind,
                                       const std::string& currency);

  const std::optional<Security>& security() const noexcept { return security_; }
  // The id every save of this sheet writes.
  const Uuid& securityID() const noexcept { return securityID_; }
  SecurityKind kind() const noexcept { return kind_; }
  const std::string& currency() const noexcept { return currency_; }
  const std::optional<MissingField<NameField>>& missing() const noexcept { return missing_; }
  bool isSaving() const noexcept { return saving_; }

  kit::SheetStack* stack() const noexcept { return stack_; }
  QLineEdit* nameField() const noexcept { return name_; }
  kit::MissingNote<NameField>* nameNote() const noexcept { return nameNote_; }
  QLineEdit* symbolField() const noexcept { return symbol_; }
  kit::ChoiceMenu* kindMenu() const noexcept { return kindMenu_; }
  CurrencyPickerRow* currencyRow() const noexcept { return currencyRow_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* saveButton() const noexcept { return save_; }

  void setKind(SecurityKind kind);
  void setCurrency(std::string code);

  // "Save": marks a blank name, else saves; the future ends once the app
  // model has answered. Nothing while a save runs.
  QFuture<void> save();

 private:
  void refreshNote();

  CofferStore& store_;
  std::optional<Security> security_;
  OnSaved onSaved_;
  Uuid securityID_;
  SecurityKind kind_;
  std::string currency_;
  std::optional<MissingField<NameField>> missing_;
  bool saving_ = false;
  std::unique_ptr<kit::GoesToMissing<NameField>> goesToMissing_;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_ = nullptr;
  QLineEdit* name_ = nullptr;
  kit::MissingNote<NameField>* nameNote_ = nullptr;
  QLineEdit* symbol_ = nullptr;
  kit::ChoiceMenu* kindMenu_ = nullptr;
  CurrencyPickerRow* currencyRow_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* save_ = nullptr;
};

}  // namespace coffer
