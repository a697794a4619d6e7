// What the taxes of the current year come to so far (`TaxOutlookCard`): the
// total to set aside and one row per period still to be paid, with its due
// date and, for a period under way, what it reaches at the present pace;
// and the sheet that assigns an amount to one expense category of this
// month's budget (`TaxSetAsideSheet`).
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/card.h"
#include "app/kit/missing_field.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/uuid.h"
#include "core/taxes/tax_outlook.h"

namespace coffer {

class CategoryMenu;
class CofferStore;

namespace account_screens {
class ActionRow;
}  // namespace account_screens

namespace kit {
class AmountText;
class FeedbackSink;
class Form;
class KitLabel;
class NumberTextField;
class PillButton;
class SheetHost;
}  // namespace kit

// Whether enough of an open period has passed on `today` for its pace to
// say something: a quarter of its days. A pace from its first days would
// multiply one invoice by the whole period.
bool showsTaxPace(const TaxOutlook::Item& item, const CalendarDate& today);

// "So far; at this pace, 1,200.00 € by its end · Due on Monday, April 20,
// 2026": the pieces that apply on `today`, empty when none does.
std::string taxOutlookDetail(const TaxOutlook::Item& item, const CalendarDate& today,
                             bool hidesAmounts);

class TaxOutlookCard : public kit::Card {
  Q_OBJECT

 public:
  // Throws MoneyError when a sum leaves the range of minor units.
  TaxOutlookCard(CofferStore& store, const TaxOutlook& outlook, bool hidesAmounts,
                 QWidget* parent = nullptr);
  ~TaxOutlookCard() override;

  kit::AmountText* total() const noexcept { return total_; }
  // The months label, detail line and amount of each item, in order.
  struct Row {
    kit::KitLabel* months;
    kit::KitLabel* detail;
    kit::AmountText* amount;
  };
  const std::vector<Row>& rows() const noexcept { return rows_; }
  // Null when there is nothing to set aside.
  account_screens::ActionRow* setAsideButton() const noexcept { return setAside_; }

  // Opens the set-aside sheet with the total.
  void setAside();
  bool isSettingAside() const noexcept { return !sheet_.isNull(); }
  kit::SheetHost* sheet() const;

 private:
  CofferStore& store_;
  Money totalMoney_;
  kit::AmountText* total_ = nullptr;
  std::vector<Row> rows_;
  account_screens::ActionRow* setAside_ = nullptr;
  QPointer<kit::SheetHost> sheet_;
};

enum class TaxSetAsideField { amount, category };

class TaxSetAsideSheet : public QWidget {
  Q_OBJECT

 public:
  using Field = TaxSetAsideField;

  TaxSetAsideSheet(CofferStore& store, const Money& amount, kit::FeedbackSink* feedback = nullptr,
                   QWidget* parent = nullptr);
  ~TaxSetAsideSheet() override;

  // The base currency of the open space, EUR without one.
  CurrencyCode currency() const;
  const std::optional<Uuid>& categoryID() const noexcept { return categoryID_; }
  void setCategoryID(std::optional<Uuid> id);
  const std::optional<MissingField<Field>>& missing() const noexcept { return missing_; }

  kit::Form* form() const noexcept { return form_; }
  kit::NumberTextField* amountField() const noexcept { return amount_; }
  CategoryMenu* categoryMenu() const noexcept { return menu_; }
  kit::MissingNote<Field>* note(Field field) const;
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* saveButton() const noexcept { return save_; }

  // "Save": marks the first problem, else assigns the amount to the
  // category for this month and closes once that is stored; a write that
  // fails leaves the sheet open as typed.
  QFuture<void> save();

 private:
  std::optional<Money> typed() const;
  void follow();

  CofferStore& store_;
  std::optional<Uuid> categoryID_;
  std::optional<MissingField<Field>> missing_;
  std::unique_ptr<kit::GoesToMissing<Field>> goesToMissing_;

  kit::Form* form_ = nullptr;
  kit::NumberTextField* amount_ = nullptr;
  CategoryMenu* menu_ = nullptr;
  kit::MissingNote<Field>* amountNote_ = nullptr;
  kit::MissingNote<Field>* categoryNote_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* save_ = nullptr;
};

}  // namespace coffer
