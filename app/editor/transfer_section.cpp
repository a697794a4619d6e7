/*
 * Lets the user pick the account that receives a transfer and shows a refusal when the two
 * accounts' currencies differ. The section keeps no selection of its own: the picker reads and
 * writes the draft through two callbacks, and the draft's and the store's change signals bring the
 * section up to date. The static helpers work out choices and currency conflict from the store and
 * the draft alone, and the two show methods pass the results to the widgets.
 */
#include "app/editor/transfer_section.h"

#include <QVBoxLayout>
#include <algorithm>

#include "app/categories/making_picker.h"
#include "app/editor/editor_widgets_internal.h"
#include "app/kit/interface_text.h"
#include "app/kit/missing_field.h"
#include "app/model/coffer_store.h"

namespace coffer {

namespace {

// The refusal under the picker, in the look of a missing field's note.
class TransferCurrencyRefusal final : public kit::MissingNoteLabel {
 public:
  void say(const std::optional<QString>& message) { showMessage(message); }
};

// Gives null both for an unset id and for an id that is not in the store's list. The pointer
// refers to an element of that list, so it is for immediate use and must not be kept across a
// change of accounts.
const Account* transferActiveAccount(const CofferStore& store, const std::optional<Uuid>& id) {
  if (!id) return nullptr;
  const std::vector<Account>& accounts = store.accounts();
  const auto found =
      std::find_if(accounts.begin(), accounts.end(), [&](const Account& a) { return a.id == *id; });
  return found == accounts.end() ? nullptr : &*found;
}

}  // namespace

TransferSection::TransferSection(TransactionDraft& draft, CofferStore& store,
                                 std::vector<Uuid> recentAccounts, QWidget* parent)
    : QWidget(parent), draft_(draft), store_(store) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  picker_ = new AccountPicker(
      "To account",
      {[this] { return draft_.destinationAccountID(); },
       [this](std::optional<Uuid> id) { draft_.setDestinationAccountID(id); }},
      destinationChoices(store_, draft_), std::move(recentAccounts), std::nullopt, store_);
  column->addWidget(editor_widgets::editorRow(picker_, 4));
  note_ = new TransferCurrencyRefusal;
  noteRow_ = editor_widgets::editorRow(note_, 4);
  column->addWidget(noteRow_);

  connect(&draft_, &TransactionDraft::changed, this, [this](TransactionDraft::Observed field) {
    // The source account affects both parts: it is left out of the choices, and its currency is
    // one side of the comparison.
    if (field == TransactionDraft::Observed::accountID) {
      showChoices();
      showNote();
    } else if (field == TransactionDraft::Observed::destinationAccountID) {
      // The choices do not depend on the destination, so the picker only has to read the draft
      // again.
      picker_->refresh();
      showNote();
    }
  });
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this](AccountsChange change) {
    // An edit to an account can change its currency as well as the list, so the note is worked out
    // again together with the choices.
    if (change != AccountsChange::accounts) return;
    showChoices();
    showNote();
  });
  // No signal has arrived yet, so this call sets the note's first state and hides its row when
  // there is nothing to refuse.
  showNote();
}

void TransferSection::setRecentAccounts(std::vector<Uuid> recentAccounts) {
  picker_->setLifting(std::move(recentAccounts));
}

std::vector<Account> TransferSection::destinationChoices(const CofferStore& store,
                                                         const TransactionDraft& draft) {
  std::vector<Account> choices;
  for (const Account& account : store.accounts()) {
    if (account.id != draft.accountID()) choices.push_back(account);
  }
  return choices;
}

bool TransferSection::transferCurrenciesDiffer(const CofferStore& store,
                                               const TransactionDraft& draft) {
  const Account* source = transferActiveAccount(store, draft.accountID());
  const Account* destination = transferActiveAccount(store, draft.destinationAccountID());
  // With one side unset or not in the list there is nothing to compare, so no refusal appears
  // while the user is still choosing.
  if (source == nullptr || destination == nullptr) return false;
  return source->currency.code() != destination->currency.code();
}

void TransferSection::showChoices() { picker_->setAccounts(destinationChoices(store_, draft_)); }

void TransferSection::showNote() {
  std::optional<QString> message;
  if (transferCurrenciesDiffer(store_, draft_)) {
    message = kit::interfaceText(
        "These accounts use different currencies. A transfer moves one amount in one currency, so "
        "choose two accounts in the same currency.");
  }
  // The header knows the note only by its base class. The cast holds because the constructor puts
  // a TransferCurrencyRefusal there and nothing else assigns it.
  static_cast<TransferCurrencyRefusal*>(note_)->say(message);
  noteRow_->setVisible(message.has_value());
}

}  // namespace coffer
