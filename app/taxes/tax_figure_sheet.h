// The sheet that explains one figure of one filing period: its amount, how
// it is worked out step by step, the categories it comes from (with a way
// to list their transactions in the ledger) and, for the payment on
// account, the payment the user actually made, recorded or forgotten
// through the app model. What it shows is worked out from the year it is
// given, which does not change while it is open.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/taxes/tax_cards.h"
#include "core/money/money.h"
#include "core/search/transaction_filter.h"
#include "core/taxes/tax_year.h"

namespace coffer {

class CofferStore;
class Navigator;

namespace account_screens {
class ActionRow;
}  // namespace account_screens

namespace kit {
class AmountText;
class Form;
class FormSection;
class KitLabel;
class NumberTextField;
class PillButton;
}  // namespace kit

// One line of "How it is worked out", in the interface language.
struct TaxFigureRow {
  std::string label;
  std::string value;
  // A result, shown semibold.
  bool strong = false;
  friend bool operator==(const TaxFigureRow&, const TaxFigureRow&) = default;
};

// One category a figure comes from, with the amount the figure takes of it.
struct TaxFigureSource {
  TaxYear::Contribution contribution;
  Money shown;
};

// The item's period must be one of the year's.
Money taxFigureAmount(const TaxYear& year, const TaxFigureItem& item);
std::vector<TaxFigureRow> taxFigureRows(const TaxYear& year, const TaxFigureItem& item,
                                        bool hidesAmounts);
std::vector<TaxFigureSource> taxFigureSources(const TaxYear& year, const TaxFigureItem& item);
// "Received 1,210.00 € · VAT 21 %" or "Paid …".
std::string taxSourceDetail(const TaxYear::Contribution& contribution, bool hidesAmounts);
// The period's months in the categories of the sources, nothing else.
TransactionFilter taxFigureFilter(const TaxYear& year, const TaxFigureItem& item);

class TaxFigureSheet : public QWidget {
  Q_OBJECT

 public:
  // `navigator` may be null: then the transactions cannot be listed.
  TaxFigureSheet(CofferStore& store, TaxYear year, TaxFigureItem item, Navigator* navigator,
                 bool hidesAmounts, QWidget* parent = nullptr);

  const TaxYear& year() const noexcept { return year_; }
  const TaxFigureItem& item() const noexcept { return item_; }

  kit::Form* form() const noexcept { return form_; }
  kit::AmountText* amount() const noexcept { return amount_; }
  kit::KitLabel* periodLabel() const noexcept { return periodLabel_; }
  kit::FormSection* rowsSection() const noexcept { return rowsSection_; }
  // The label and value of each row of "How it is worked out", in order.
  const std::vector<std::pair<kit::KitLabel*, kit::KitLabel*>>& rowLabels() const noexcept {
    return rowLabels_;
  }
  // Null where the section is not shown.
  kit::FormSection* paymentSection() const noexcept { return paymentSection_; }
  kit::FormSection* sourcesSection() const noexcept { return sourcesSection_; }
  // The name, detail and amount of each source row, in order.
  struct SourceRow {
    kit::KitLabel* name;
    kit::KitLabel* detail;
    kit::AmountText* amount;
  };
  const std::vector<SourceRow>& sourceRows() const noexcept { return sourceRows_; }
  account_screens::ActionRow* transactionsButton() const noexcept { return transactions_; }
  kit::NumberTextField* paidField() const noexcept { return paid_; }
  kit::KitLabel* paymentProblem() const noexcept { return problem_; }
  account_screens::ActionRow* saveButton() const noexcept { return save_; }
  account_screens::ActionRow* forgetButton() const noexcept { return forget_; }
  kit::PillButton* doneButton() const noexcept { return done_; }

  // "See the transactions": the ledger on the period's transactions of the
  // sources' categories; the sheet closes.
  void showTransactions();
  // The futures end once the app model has answered.
  QFuture<void> savePayment();
  QFuture<void> forgetPayment();

 signals:
  // A payment recorded or forgotten, just before the sheet goes.
  void recorded();

 private:
  void addPaymentSection(const TaxYear::Instalment& instalment);
  QFuture<void> record(std::optional<Money> amount);

  CofferStore& store_;
  TaxYear year_;
  TaxFigureItem item_;
  QPointer<Navigator> navigator_;
  bool hidesAmounts_;

  kit::Form* form_ = nullptr;
  kit::AmountText* amount_ = nullptr;
  kit::KitLabel* periodLabel_ = nullptr;
  kit::FormSection* rowsSection_ = nullptr;
  std::vector<std::pair<kit::KitLabel*, kit::KitLabel*>> rowLabels_;
  kit::FormSection* paymentSection_ = nullptr;
  kit::FormSection* sourcesSection_ = nullptr;
  std::vector<SourceRow> sourceRows_;
  account_screens::ActionRow* transactions_ = nullptr;
  kit::NumberTextField* paid_ = nullptr;
  kit::KitLabel* problem_ = nullptr;
  account_screens::ActionRow* save_ = nullptr;
  account_screens::ActionRow* forget_ = nullptr;
  kit::PillButton* done_ = nullptr;
};

}  // namespace coffer
