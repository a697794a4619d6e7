// What the schedule editor decides without a window: the plain values of
// its form, filled from the commitment being edited (or from the defaults of
// a new one), the currency its amount is read in, the checks of Save in
// their order, and the commitment the values describe.
//
// A new commitment's id is fixed when the form is made, so a Save pressed
// again after a failed write stores the same commitment. A stored template
// the form cannot show (parts over several categories, a VAT rate, an
// invoice date, a refund) is kept as it is, with the form's date, payee and
// memo, unless the amount, the shape, an account or the category was
// changed; `flattens` says when Save would make it a plain one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/drafts/draft_values.h"
#include "core/categories/category.h"
#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/rules/recurrence.h"
#include "core/rules/scheduled_transaction.h"
#include "core/support/missing_field.h"
#include "core/support/uuid.h"

namespace coffer {

class CofferStore;

class ScheduleForm {
 public:
  enum class EndKind { never, onDate, afterCount };
  static constexpr std::array<EndKind, 3> endKindAllCases = {EndKind::never, EndKind::onDate,
                                                             EndKind::afterCount};
  // "never", "onDate", "afterCount".
  static std::string_view toText(EndKind kind) noexcept;

  // The required rows, in the order Save checks them.
  enum class Field { name, amount, account, destination, category };

  struct Values {
    std::string name;
    DraftShape shape = DraftShape::expense;
    std::string amountText;
    std::optional<Uuid> accountID;
    std::optional<Uuid> destinationID;
    std::optional<Uuid> categoryID;
    std::optional<Uuid> payeeID;
    std::string memo;
    Recurrence::Frequency frequency = Recurrence::Frequency::monthly;
    std::int64_t interval = 1;
    CalendarDate startDate{2026, 1, 1};
    EndKind endKind = EndKind::never;
    CalendarDate endDate{2027, 1, 1};
    std::int64_t occurrences = 12;
    bool autoPost = false;
    bool isPaused = false;
    std::optional<std::int64_t> remindDaysBefore;
    friend bool operator==(const Values&, const Values&) = default;
  };

  struct Problem {
    Field field;
    std::string message;
    friend bool operator==(const Problem&, const Problem&) = default;
  };

  // The reminder choices offered, "No reminder" (-1) first.
  static constexpr std::array<std::int64_t, 6> reminderChoices = {-1, 0, 1, 2, 3, 7};

  // `defaultDaysBefore`: the reminder settings' default for a new
  // commitment; `localeID`: the amounts' locale, for the editable text.
  ScheduleForm(const CofferStore& store, std::optional<ScheduledTransaction> schedule,
               std::optional<std::int64_t> defaultDaysBefore, std::string localeID);

  const std::optional<ScheduledTransaction>& schedule() const noexcept { return schedule_; }
  bool isNew() const noexcept { return !schedule_.has_value(); }
  // The id Save writes: the edited one, or the one fixed for a new one.
  const Uuid& scheduleID() const noexcept { return id_; }

  Values values;

  // Fills the values from the store's lists and the edited commitment.
  void load();
  // The account's currency, else the ledger's base currency, else EUR.
  CurrencyCode currency() const;
  Recurrence recurrence() const;
  // Expense and transfer: the expense categories; income: the income ones;
  // in the store's order.
  std::vector<Category> categoryOptions() const;
  // Changes the shape and drops a category the new shape does not offer.
  void setShape(DraftShape shape);
  // The first failing check of Save, none when the form is complete.
  std::optional<Problem> problem() const;
  // The commitment the values describe; none when they describe none.
  std::optional<ScheduledTransaction> makeSchedule() const;

  // The stored template is one the form cannot show.
  bool hasComplexTemplate() const;
  // Save would replace such a template with a plain one.
  bool flattens() const;

  // "No reminder", "On the day", "One day before", "A week before", or the
  // number followed by " days before".
  static std::string reminderLabel(std::int64_t days);

 private:
  // The fields whose change rebuilds the template.
  struct MoneyFields {
    DraftShape shape;
    std::string amountText;
    std::optional<Uuid> accountID;
    std::optional<Uuid> destinationID;
    std::optional<Uuid> categoryID;
    friend bool operator==(const MoneyFields&, const MoneyFields&) = default;
  };
  MoneyFields moneyFields() const;
  std::optional<Money> readAmount(bool strict) const;

  const CofferStore& store_;
  std::optional<ScheduledTransaction> schedule_;
  std::optional<std::int64_t> defaultDaysBefore_;
  std::string localeID_;
  Uuid id_;
  std::optional<MoneyFields> loadedMoney_;
};

}  // namespace coffer
