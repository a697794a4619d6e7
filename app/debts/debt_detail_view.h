// The page of one debt, in a sheet over the debts page: what is owed, the
// debt's terms with the actions that add, change or remove them, the
// payments to come as projected from the terms, and the action that
// records this month's payment. The terms are read again for every
// revision of the app model while the page shows; the amount owed comes
// from the app model's balances. The terms editor and the payment sheet
// open over the page and do the writing.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <set>
#include <vector>

#include "app/kit/destructive_confirmation.h"
#include "app/model/read_result.h"
#include "app/support/keyed_task.h"
#include "core/accounts/account.h"
#include "core/debts/debt.h"
#include "core/support/uuid.h"

class QAbstractButton;
class QVBoxLayout;

namespace coffer {

class CofferStore;

namespace kit {
class Form;
class KitLabel;
class PillButton;
class RowButton;
class SheetHost;
class SheetStack;
}  // namespace kit

class DebtDetailView : public QWidget {
  Q_OBJECT

 public:
  // How many coming payments are listed.
  static constexpr std::size_t kListedPayments = 12;

  DebtDetailView(CofferStore& store, Uuid accountID, QWidget* parent = nullptr);
  ~DebtDetailView() override;

  const Uuid& accountID() const noexcept { return accountID_; }
  const std::optional<DebtTerms>& terms() const noexcept { return terms_; }
  // The months, from today's on, whose payment the debt has had.
  const std::set<YearMonth>& paidMonths() const noexcept { return paid_; }
  std::optional<AccountBalance> balance() const;
  std::optional<Money> owed() const;
  std::optional<Amortization> schedule() const;
  int reads() const noexcept { return reads_; }
  QFuture<void> load() const { return load_; }

  // The actions: the terms editor, the payment sheet, the confirmation of
  // removing the terms and the removal itself.
  void editTerms();
  void recordPayment();
  void askToRemove();
  QFuture<void> removeTerms();
  kit::SheetHost* sheet() const;
  kit::DestructiveConfirmation* removeConfirmation() const { return confirmation_; }

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::Form* form() const noexcept { return form_; }
  kit::PillButton* doneButton() const noexcept { return done_; }
  // Null while the page does not show them.
  kit::RowButton* addTermsButton() const noexcept { return add_; }
  kit::RowButton* editTermsButton() const noexcept { return edit_; }
  kit::RowButton* removeTermsButton() const noexcept { return remove_; }
  kit::RowButton* payButton() const noexcept { return pay_; }
  // The texts of the page's labels, in order (for what the page says).
  std::vector<std::string> texts() const;
  // The rows of the payments to come.
  const std::vector<QWidget*>& paymentRows() const noexcept { return paymentRows_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void read(RunTicket ticket);
  void rebuild();
  void buildTerms(const DebtTerms& terms);
  void buildSchedule(const Amortization& schedule);
  void present(QWidget* content);

  CofferStore& store_;
  Uuid accountID_;
  std::optional<DebtTerms> terms_;
  std::set<YearMonth> paid_;
  int reads_ = 0;
  QFuture<void> load_;
  KeyedTask<std::int64_t> task_;
  QPointer<kit::SheetHost> sheet_;
  QPointer<kit::DestructiveConfirmation> confirmation_;

  kit::SheetStack* stack_ = nullptr;
  QVBoxLayout* holder_ = nullptr;
  kit::Form* form_ = nullptr;
  kit::PillButton* done_ = nullptr;
  kit::RowButton* add_ = nullptr;
  kit::RowButton* edit_ = nullptr;
  kit::RowButton* remove_ = nullptr;
  kit::RowButton* pay_ = nullptr;
  std::vector<QWidget*> paymentRows_;
};

}  // namespace coffer
