// A recurring charge spotted in the ledger's history: the row that shows
// it (whom it is paid to, how often and when it is expected next or was last
// seen, the last charge with what it comes to per month, how the price last
// moved), and the short sheet that turns it into a commitment, asking only
// for its name.
#pragma once

#include <QFuture>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/kit/missing_field.h"
#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/rules/subscription_candidate.h"

class QLineEdit;

namespace coffer {

class CofferStore;

namespace kit {
class AmountText;
class DeltaPill;
class FeedbackSink;
class Form;
class KitLabel;
class PillButton;
class SheetHost;
class SheetStack;
}  // namespace kit

class SubscriptionRow : public QWidget {
  Q_OBJECT

 public:
  SubscriptionRow(SubscriptionCandidate candidate, const CofferStore& store,
                  QWidget* parent = nullptr);

  // "monthly, next 5 Apr"; "…, next around …" for a likely rhythm;
  // "…, last seen …" for a dormant one. Dates as short labels of the
  // interface locale, with the year when it is not today's.
  static std::string detailLine(const SubscriptionCandidate& candidate, const CalendarDate& today);
  // The last charge brought to a month (half to even); none for a charge
  // every month, or when the figure does not fit.
  static std::optional<Money> monthlyAmount(const SubscriptionCandidate& candidate);
  // "€43.33 a month", or its hidden form; none without a monthly amount.
  static std::optional<std::string> monthlyLine(const SubscriptionCandidate& candidate,
                                                bool hidesAmounts, std::string_view localeID);

  const SubscriptionCandidate& candidate() const noexcept { return candidate_; }
  kit::KitLabel* payeeLabel() const noexcept { return payee_; }
  kit::KitLabel* detailLabel() const noexcept { return detail_; }
  // Null without a price change or while amounts are hidden.
  kit::DeltaPill* pricePill() const noexcept { return pill_; }
  kit::AmountText* amountText() const noexcept { return amount_; }
  // Hidden without a monthly line.
  kit::KitLabel* monthlyLabel() const noexcept { return monthly_; }

 protected:
  bool event(QEvent* event) override;

 private:
  void refresh();

  SubscriptionCandidate candidate_;
  const CofferStore& store_;
  QWidget* left_ = nullptr;
  kit::KitLabel* payee_ = nullptr;
  kit::KitLabel* detail_ = nullptr;
  kit::DeltaPill* pill_ = nullptr;
  kit::AmountText* amount_ = nullptr;
  kit::KitLabel* monthly_ = nullptr;
};

class SubscriptionScheduleSheet : public QWidget {
  Q_OBJECT

 public:
  enum class Field { name, category };
  struct Problem {
    Field field;
    std::string message;
  };

  // `feedback` (may be null) plays the error of a refused Create.
  SubscriptionScheduleSheet(CofferStore& store, SubscriptionCandidate candidate,
                            kit::FeedbackSink* feedback = nullptr, QWidget* parent = nullptr);
  ~SubscriptionScheduleSheet() override;

  // A name of only spaces and tabs, then a charge without a category.
  static std::optional<Problem> problem(const std::string& name,
                                        const SubscriptionCandidate& candidate);

  const std::string& name() const noexcept { return name_; }
  const std::optional<MissingField<Field>>& missing() const noexcept { return missing_; }
  bool isCreating() const noexcept { return creating_; }

  // "Create": refuses with the first problem, else makes the commitment
  // under the trimmed name and closes once the store has answered.
  QFuture<void> create();

  kit::SheetStack* stack() const noexcept { return stack_; }
  QLineEdit* nameField() const noexcept { return nameField_; }
  kit::KitLabel* repeatsText() const noexcept { return repeats_; }
  kit::AmountText* amountText() const noexcept { return amount_; }
  kit::KitLabel* firstText() const noexcept { return first_; }
  kit::KitLabel* categoryText() const noexcept { return category_; }
  kit::MissingNote<Field>* nameNote() const noexcept { return nameNote_; }
  kit::MissingNote<Field>* categoryNote() const noexcept { return categoryNote_; }
  kit::KitLabel* basisText() const noexcept { return basis_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* createButton() const noexcept { return create_; }

 private:
  void build(kit::FeedbackSink* feedback);
  void refreshNotes();

  CofferStore& store_;
  SubscriptionCandidate candidate_;
  std::string name_;
  bool creating_ = false;
  std::optional<MissingField<Field>> missing_;
  std::unique_ptr<kit::GoesToMissing<Field>> goesToMissing_;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_ = nullptr;
  QWidget* nameRow_ = nullptr;
  QLineEdit* nameField_ = nullptr;
  kit::KitLabel* repeats_ = nullptr;
  kit::AmountText* amount_ = nullptr;
  kit::KitLabel* first_ = nullptr;
  QWidget* categoryRow_ = nullptr;
  kit::KitLabel* category_ = nullptr;
  kit::MissingNote<Field>* nameNote_ = nullptr;
  kit::MissingNote<Field>* categoryNote_ = nullptr;
  kit::KitLabel* basis_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* create_ = nullptr;
};

// Shows the sheet over the window of `presenter` in the forwarding sheet
// chrome with the opener's hidden-amounts flag.
kit::SheetHost* presentSubscriptionScheduleSheet(QWidget* presenter, CofferStore& store,
                                                 SubscriptionCandidate candidate,
                                                 bool hidesAmounts);

}  // namespace coffer
