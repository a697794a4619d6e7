// The sheet that deletes one payee. It first reads what uses the payee
// (transactions, commitments, rules); when anything does, another shop can be
// chosen to take them over, with the spellings learned for the payee, or
// they are left without a payee. "Delete payee" acts only once the uses are
// read (a failed read offers to try again), asks for confirmation, and the
// sheet closes and tells `onDeleted` only when the deletion went through.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/categories/reassign_form.h"
#include "app/kit/destructive_confirmation.h"
#include "core/categories/payee.h"
#include "core/repositories/usage_records.h"

namespace coffer {

class CofferStore;
class PayeeBrowser;

class DeletePayeeSheet : public QWidget {
  Q_OBJECT

 public:
  enum class Load { reading, read, failed };

  DeletePayeeSheet(CofferStore& store, Payee payee, std::function<void()> onDeleted,
                   QWidget* parent = nullptr);

  const Payee& payee() const noexcept { return payee_; }
  Load load() const noexcept { return load_; }
  const std::optional<PayeeUsage>& usage() const noexcept { return usage_; }
  bool isUsed() const;
  const std::optional<Uuid>& replacement() const noexcept { return replacement_; }
  void setReplacement(std::optional<Uuid> replacement);
  // "No shop", or the name of the replacement among the store's payees.
  QString replacementName() const;
  bool isDeleting() const noexcept { return deleting_; }

  // Reads the uses again (the first read starts when the sheet is shown).
  QFuture<void> readUsage();
  // "Shop": the browser of the other shops, over this sheet.
  PayeeBrowser* browse();
  // "Delete payee": the confirmation, then `confirmDeletion` from its button.
  kit::DestructiveConfirmation* askToDelete();
  QFuture<void> confirmDeletion();

  kit::SheetStack* stack() const noexcept { return ui_.stack; }
  kit::Form* form() const noexcept { return ui_.form; }
  kit::BusyIndicator* loadingIndicator() const noexcept { return ui_.loading; }
  kit::KitLabel* usageText() const noexcept { return ui_.usageText; }
  account_screens::ActionRow* retryButton() const noexcept { return ui_.retry; }
  kit::FormSection* moveSection() const noexcept { return ui_.move; }
  account_screens::ActionRow* shopRow() const noexcept { return ui_.replacement; }
  kit::KitLabel* shopName() const noexcept { return ui_.replacementName; }
  account_screens::ActionRow* noShopButton() const noexcept { return ui_.none; }
  kit::KitLabel* moveNote() const noexcept { return ui_.moveNote; }
  account_screens::ActionRow* deleteButton() const noexcept { return ui_.remove; }
  kit::PillButton* cancelButton() const noexcept { return ui_.cancel; }
  kit::DestructiveConfirmation* confirmation() const noexcept { return confirmation_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  void refresh();

  CofferStore& store_;
  Payee payee_;
  std::function<void()> onDeleted_;
  Load load_ = Load::reading;
  std::optional<PayeeUsage> usage_;
  std::optional<Uuid> replacement_;
  bool started_ = false;
  bool deleting_ = false;
  bool done_ = false;

  ReassignForm ui_;
  QPointer<kit::DestructiveConfirmation> confirmation_;
};

}  // namespace coffer
