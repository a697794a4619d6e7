// The form rows that choose one account or one payee by id and whose menu
// also makes a new one on the spot. `MakingPicker` does the work over any
// list of items; `AccountPicker` and `PayeePicker` bind it to the accounts a
// caller gives and to the app model's payees. The chosen id is the
// caller's, read and written through a binding; the picker calls no store
// operation itself, and the sheet it opens to make an item hands the new id
// back once the item is saved.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/choice_menu.h"
#include "app/kit/popup_menu.h"
#include "app/kit/sheet_host.h"
#include "core/accounts/account.h"
#include "core/support/uuid.h"

namespace coffer {

class CofferStore;

namespace kit {
class SheetHost;
}

struct PickerItem {
  Uuid id;
  QString label;
};

// What the row shows and offers, apart from its widgets.
struct MakingPickerRules {
  // The label of the chosen item; else `none`; else "Select".
  static QString currentText(const std::optional<Uuid>& selection,
                             const std::vector<PickerItem>& items,
                             const std::optional<std::string>& none);
  // The items of `lifting` in its order (ids without an item skipped), and
  // the others in the items' order.
  static std::pair<std::vector<PickerItem>, std::vector<PickerItem>> lifted(
      const std::vector<PickerItem>& items, const std::vector<Uuid>& lifting);
  // The menu: the `none` choice, the items (under "Recently used" and
  // "Everything else" when both groups hold some), a separator and the
  // command that makes a new item.
  static std::vector<kit::MenuEntry> entries(const std::optional<Uuid>& selection,
                                             const std::vector<PickerItem>& items,
                                             const std::vector<Uuid>& lifting,
                                             const std::optional<std::string>& none,
                                             const std::string& making,
                                             std::function<void(std::optional<Uuid>)> choose,
                                             std::function<void()> make);
};

class MakingPicker : public QWidget {
  Q_OBJECT

 public:
  // Builds the sheet that makes an item; the sheet calls `made` with the
  // saved item's id and closes itself.
  using Editor = std::function<QWidget*(std::function<void(const Uuid&)> made)>;

  // `title`, `none` and `making` are English keys, shown in the interface
  // language each time the row or its menu is drawn.
  MakingPicker(std::string title, kit::Binding<std::optional<Uuid>> selection,
               std::function<std::vector<PickerItem>()> items, std::vector<Uuid> lifting,
               std::optional<std::string> none, std::string making, Editor editor,
               QWidget* parent = nullptr);

  QString currentText() const;
  std::vector<kit::MenuEntry> entries();
  void setLifting(std::vector<Uuid> lifting);
  // Shows the chosen item again (after the caller's list changed).
  void refresh();
  // The entry that makes an item: the editor in a sheet of the shared chrome.
  kit::SheetHost* make();
  bool isMaking() const noexcept { return !making_.isNull(); }
  kit::SheetHost* makingSheet() const noexcept { return making_; }
  kit::MenuPicker* picker() const noexcept { return picker_; }
  kit::ChoiceMenu* row() const noexcept { return row_; }

 private:
  std::string title_;
  kit::Binding<std::optional<Uuid>> selection_;
  std::function<std::vector<PickerItem>()> items_;
  std::vector<Uuid> lifting_;
  std::optional<std::string> none_;
  std::string makingTitle_;
  Editor editor_;
  QPointer<kit::SheetHost> making_;
  kit::MenuPicker* picker_ = nullptr;
  kit::ChoiceMenu* row_ = nullptr;
};

// The accounts the caller gives, "New account" making one in the account
// editor on a fresh draft.
class AccountPicker : public MakingPicker {
  Q_OBJECT

 public:
  AccountPicker(std::string title, kit::Binding<std::optional<Uuid>> selection,
                std::vector<Account> accounts, std::vector<Uuid> lifting,
                std::optional<std::string> none, CofferStore& store, QWidget* parent = nullptr);

  void setAccounts(std::vector<Account> accounts);

 private:
  using Accounts = std::shared_ptr<std::vector<Account>>;
  AccountPicker(std::string title, kit::Binding<std::optional<Uuid>> selection, Accounts accounts,
                std::vector<Uuid> lifting, std::optional<std::string> none, CofferStore& store,
                QWidget* parent);

  Accounts accounts_;
};

// Every payee of the app model, in its order and following its reloads;
// "New payee" making one in the payee editor under a fresh id.
class PayeePicker : public MakingPicker {
  Q_OBJECT

 public:
  PayeePicker(std::string title, kit::Binding<std::optional<Uuid>> selection,
              std::optional<std::string> none, CofferStore& store, QWidget* parent = nullptr);
};

}  // namespace coffer
