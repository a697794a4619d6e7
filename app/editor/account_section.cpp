/*
 * Builds the picker, the switch and the share rows over one shared draft and keeps them in step
 * with it. An edit goes from the control to the draft, which signals, and `follow` then redraws
 * what that field touches. Account changes in the store arrive by a second connection and refresh
 * the choices and the share names. `showShares` compares the new state with what it drew last, so
 * it can be called after a change that may not concern the shares.
 */
#include "app/editor/account_section.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/categories/making_picker.h"
#include "app/editor/editor_choices.h"
#include "app/editor/editor_widgets_internal.h"
#include "app/kit/amount_text.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/switch_style.h"
#include "app/model/coffer_store.h"

namespace coffer {

AccountSection::AccountSection(TransactionDraft& draft, CofferStore& store,
                               std::vector<Uuid> recentAccounts, kit::Density density,
                               kit::Motion::Resolver motion, QWidget* parent)
    : QWidget(parent), draft_(draft), store_(store), density_(density), motion_(motion) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  picker_ = new AccountPicker("Account",
                              {[this] { return draft_.accountID(); },
                               [this](std::optional<Uuid> id) { draft_.setAccountID(id); }},
                              accountChoices(store_, draft_.values()), std::move(recentAccounts),
                              std::nullopt, store_);
  pickerRow_ = editor_widgets::editorRow(picker_, 4);
  column->addWidget(pickerRow_);

  several_ = new kit::TallyfernSwitch(kit::interfaceText("Paid from several accounts"));
  several_->setCheckable(true);
  several_->setChecked(draft_.splitsAccounts());
  severalRow_ = editor_widgets::editorRow(several_, 6);
  column->addWidget(severalRow_);
  // The switch runs the draft's operation, never sets the flag itself.
  connect(several_, &QAbstractButton::toggled, this, [this](bool on) {
    if (on == draft_.splitsAccounts()) return;
    // Kept before the draft changes, because the draft signals from inside the call and an
    // observer that reads `lastAnimation()` then must find this flip's animation.
    lastAnimation_ = editorSpring(motion_);
    draft_.setSplitsAccounts(on);
  });

  shares_ = new QWidget;
  sharesColumn_ = new QVBoxLayout(shares_);
  sharesColumn_->setContentsMargins(0, 0, 0, 0);
  sharesColumn_->setSpacing(0);
  column->addWidget(shares_);

  connect(&draft_, &TransactionDraft::changed, this, &AccountSection::follow);
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this](AccountsChange change) {
    // Archived accounts count too: the draft may still use one, and its name may stand in a share
    // row.
    if (change != AccountsChange::accounts && change != AccountsChange::archivedAccounts) return;
    showChoices();
    showShares();
  });
  // No signal has come yet, so the first state is drawn by hand, once all the widgets these calls
  // touch exist.
  showShares();
  showVisibility();
}

void AccountSection::setRecentAccounts(std::vector<Uuid> recentAccounts) {
  picker_->setLifting(std::move(recentAccounts));
}

QString AccountSection::shareName(const CofferStore& store, const Uuid& accountID) {
  if (std::optional<std::string> name = store.accountName(accountID))
    return QString::fromStdString(*name);
  return kit::interfaceText("Unknown");
}

void AccountSection::follow(TransactionDraft::Observed field) {
  switch (field) {
    case TransactionDraft::Observed::accountID:
      // The choices depend on the draft, so they are renewed before the picker rereads its
      // selection; in the other order it could look for the new account in the old list.
      showChoices();
      picker_->refresh();
      showShares();
      break;
    case TransactionDraft::Observed::parts:
      showChoices();
      showShares();
      break;
    case TransactionDraft::Observed::shape:
    case TransactionDraft::Observed::splitsAccounts: {
      // `setChecked` emits `toggled`. This section's own handler would ignore it, since the draft
      // already holds the value, but others connected to the exposed switch would take it for a
      // flip by the user.
      const QSignalBlocker quiet(several_);
      several_->setChecked(draft_.splitsAccounts());
      showShares();
      showVisibility();
      break;
    }
    case TransactionDraft::Observed::currency:
      showShares();
      break;
    default:
      break;
  }
}

void AccountSection::showChoices() {
  picker_->setAccounts(accountChoices(store_, draft_.values()));
}

void AccountSection::showShares() {
  // A reference into the draft's snapshot, which the next change of the draft discards. Nothing
  // below may write to the draft while it is in use.
  const std::vector<DraftAccountShare>& shares = draft_.accountShares();
  std::vector<QString> names;
  names.reserve(shares.size());
  for (const DraftAccountShare& share : shares) names.push_back(shareName(store_, share.id));
  // Names are compared apart from the shares, since an account renamed in the store leaves ids and
  // amounts equal.
  if (shares == shown_ && names == shownNames_) return;
  // Compared in order, by id alone. Going from A 10, B 20 to A 12, B 20 keeps both rows and
  // rewrites their texts; going to B 20, A 10 rebuilds them.
  const bool sameAccounts = shares.size() == shown_.size() &&
                            std::equal(shares.begin(), shares.end(), shown_.begin(),
                                       [](const DraftAccountShare& a, const DraftAccountShare& b) {
                                         return a.id == b.id;
                                       });
  if (sameAccounts) {
    // Indexing `shareRows_` by share relies on it having one row for each entry of `shown_`. Both
    // are changed in this method alone and must stay in step.
    for (std::size_t i = 0; i < shares.size(); ++i) {
      shareRows_[i].name->setText(names[i]);
      shareRows_[i].amount->setMoney(shares[i].amount);
    }
  } else {
    // The label's parent is the row widget, so deleting that takes the label, the amount and the
    // layout with it. The pointers in `shareRows_` dangle from here until the clear.
    for (const ShareRow& row : shareRows_) delete row.name->parentWidget();
    shareRows_.clear();
    for (std::size_t i = 0; i < shares.size(); ++i) {
      auto* row = new QWidget;
      auto* line = new QHBoxLayout(row);
      line->setContentsMargins(16, 8, 16, 8);
      auto* name = new kit::KitLabel(names[i], kit::TypeRamp::Step::body, kit::ColorToken::ink);
      name->setElided(true);
      line->addWidget(name, 1);
      auto* amount = new kit::AmountText(shares[i].amount, kit::AmountText::Size::small, true);
      amount->setDensity(density_);
      line->addWidget(amount);
      sharesColumn_->addWidget(row);
      // A child added to a parent already on screen does not appear at once by itself. This comes
      // after `addWidget`, which gives the row its parent; without one it would open as a window
      // of its own.
      row->show();
      shareRows_.push_back({name, amount});
    }
  }
  shown_ = shares;
  shownNames_ = std::move(names);
}

void AccountSection::showVisibility() {
  // The picker and the shares are shown by opposite values of this flag, so one of them takes the
  // place of the other.
  const bool single = draft_.usesSingleAccount();
  pickerRow_->setVisible(single);
  severalRow_->setVisible(draft_.shape() != DraftShape::transfer);
  // A transfer uses its one account even while its parts still name theirs.
  shares_->setVisible(!single);
}

}  // namespace coffer
