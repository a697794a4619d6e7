/*
 * Turns a list of id and label pairs into a form row with a menu, and lets the menu open an editor
 * for an item that is not there yet. The rules are pure functions of the selection and the items;
 * `MakingPicker` feeds them from its binding and its item callback whenever the row or menu asks,
 * so it keeps no copy of the list. A choice or a newly saved item goes the other way: it is
 * written to the binding first, then `refresh()` redraws the row. The two derived pickers differ
 * in where their items come from and which editor they open.
 */
#include "app/categories/making_picker.h"

#include <QVBoxLayout>
#include <memory>
#include <utility>

#include "app/accounts/account_draft.h"
#include "app/accounts/account_editor_view.h"
#include "app/categories/payee_editor.h"
#include "app/kit/interface_text.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"

namespace coffer {

namespace {}  // namespace

QString MakingPickerRules::currentText(const std::optional<Uuid>& selection,
                                       const std::vector<PickerItem>& items,
                                       const std::optional<std::string>& none) {
  // A selected id that is not among the items falls through to the same text as no selection,
  // while the selection itself is left alone. That can show for a new item until the list includes
  // it.
  if (selection) {
    for (const PickerItem& item : items) {
      if (item.id == *selection) return item.label;
    }
  }
  return kit::interfaceText(none.value_or("Select"));
}

// Works in two passes, so the first group follows `lifting` and the second follows `items`. With
// items A, B, C and lifting C, X, A, the result is C, A and then B; X has no item and drops out.
std::pair<std::vector<PickerItem>, std::vector<PickerItem>> MakingPickerRules::lifted(
    const std::vector<PickerItem>& items, const std::vector<Uuid>& lifting) {
  std::vector<PickerItem> up;
  for (const Uuid& id : lifting) {
    for (const PickerItem& item : items) {
      if (item.id != id) continue;
      up.push_back(item);
      break;
    }
  }
  std::vector<PickerItem> rest;
  for (const PickerItem& item : items) {
    bool isUp = false;
    // Compared with the items actually lifted rather than with `lifting`, which gives the same
    // rest because unknown ids match no item.
    for (const PickerItem& u : up) isUp = isUp || u.id == item.id;
    if (!isUp) rest.push_back(item);
  }
  return {std::move(up), std::move(rest)};
}

std::vector<kit::MenuEntry> MakingPickerRules::entries(
    const std::optional<Uuid>& selection, const std::vector<PickerItem>& items,
    const std::vector<Uuid>& lifting, const std::optional<std::string>& none,
    const std::string& making, std::function<void(std::optional<Uuid>)> choose,
    std::function<void()> make) {
  std::vector<kit::MenuEntry> entries;
  if (none) {
    entries.push_back(kit::MenuChoice{kit::interfaceText(*none), !selection.has_value(),
                                      [choose] { choose(std::nullopt); }});
  }
  auto add = [&](const PickerItem& item) {
    // The id is copied into the action, as the menu entry outlives `items` and the local groups
    // that `item` refers to.
    entries.push_back(kit::MenuChoice{item.label, selection && *selection == item.id,
                                      [choose, id = item.id] { choose(id); }});
  };
  const auto [up, rest] = lifted(items, lifting);
  // Headers make sense just when they divide something. If lifting matches no item, or covers them
  // all, the menu is one plain list in the order of `items`, and the order of `lifting` has no
  // effect.
  if (!up.empty() && !rest.empty()) {
    entries.push_back(kit::MenuHeader{kit::interfaceText("Recently used")});
    for (const PickerItem& item : up) add(item);
    entries.push_back(kit::MenuHeader{kit::interfaceText("Everything else")});
    for (const PickerItem& item : rest) add(item);
  } else {
    for (const PickerItem& item : items) add(item);
  }
  // Built in place: gcc 12 at -O2 misreads a moved-in separator as unset.
  entries.emplace_back(std::in_place_type<kit::MenuSeparator>);
  kit::MenuCommand command{kit::interfaceText(making), "plus", std::move(make)};
  entries.emplace_back(std::in_place_type<kit::MenuCommand>, std::move(command));
  return entries;
}

MakingPicker::MakingPicker(std::string title, kit::Binding<std::optional<Uuid>> selection,
                           std::function<std::vector<PickerItem>()> items,
                           std::vector<Uuid> lifting, std::optional<std::string> none,
                           std::string making, Editor editor, QWidget* parent)
    : QWidget(parent),
      title_(std::move(title)),
      selection_(std::move(selection)),
      items_(std::move(items)),
      lifting_(std::move(lifting)),
      none_(std::move(none)),
      makingTitle_(std::move(making)),
      editor_(std::move(editor)) {
  // Both callbacks read the binding and the items afresh on every call, so a changed list needs no
  // rebuilding of the picker, just a `refresh()` for the text on the row.
  picker_ = new kit::MenuPicker(
      kit::interfaceText(title_), [this] { return entries(); }, [this] { return currentText(); });
  row_ = new kit::ChoiceMenu(kit::interfaceText(title_), picker_, true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(row_);
  // Focus given to the whole row lands on the menu button, so callers need not know the inner
  // widgets.
  setFocusProxy(picker_);
}

QString MakingPicker::currentText() const {
  return MakingPickerRules::currentText(selection_.get(), items_(), none_);
}

std::vector<kit::MenuEntry> MakingPicker::entries() {
  return MakingPickerRules::entries(
      selection_.get(), items_(), lifting_, none_, makingTitle_,
      [this](std::optional<Uuid> id) {
        // The binding is written before the refresh, because the row's text is read back from it.
        selection_.set(std::move(id));
        refresh();
      },
      [this] { make(); });
}

// Changes nothing on the row; the new order is used when the entries are next built.
void MakingPicker::setLifting(std::vector<Uuid> lifting) { lifting_ = std::move(lifting); }

void MakingPicker::refresh() { picker_->refresh(); }

kit::SheetHost* MakingPicker::make() {
  // A second request while the sheet still exists returns that sheet, so two editors are not open
  // from one picker. The QPointer clears itself when the sheet is destroyed.
  if (making_) return making_;
  // The sheet is given the window, not this picker, so a save may arrive after the picker is gone.
  // The callback therefore holds a guarded pointer and drops the id in that case.
  QPointer<MakingPicker> self(this);
  QWidget* editor = editor_([self](const Uuid& id) {
    if (!self) return;
    self->selection_.set(id);
    self->refresh();
  });
  auto* sheet = new kit::SheetHost(editor, window());
  sheet->sheetChrome();
  making_ = sheet;
  sheet->present();
  // Done after presenting, and just for editors that name a focus proxy; for others the focus is
  // left as it is.
  if (QWidget* focus = editor->focusProxy()) focus->setFocus();
  return sheet;
}

// Wraps the vector in a shared pointer and delegates, so that the item callback made for the base
// class and `accounts_` refer to the same list.
AccountPicker::AccountPicker(std::string title, kit::Binding<std::optional<Uuid>> selection,
                             std::vector<Account> accounts, std::vector<Uuid> lifting,
                             std::optional<std::string> none, CofferStore& store, QWidget* parent)
    : AccountPicker(std::move(title), std::move(selection),
                    std::make_shared<std::vector<Account>>(std::move(accounts)), std::move(lifting),
                    std::move(none), store, parent) {}

// The base class is initialised before `accounts_`, so the callback copies the shared pointer
// before it is moved into the member.
AccountPicker::AccountPicker(std::string title, kit::Binding<std::optional<Uuid>> selection,
                             Accounts accounts, std::vector<Uuid> lifting,
                             std::optional<std::string> none, CofferStore& store, QWidget* parent)
    : MakingPicker(
          std::move(title), std::move(selection),
          [accounts] {
            std::vector<PickerItem> items;
            for (const Account& account : *accounts) {
              items.push_back({account.id, QString::fromStdString(account.name)});
            }
            return items;
          },
          std::move(lifting), std::move(none), "New account",
          [&store](std::function<void(const Uuid&)> made) -> QWidget* {
            std::shared_ptr<AccountDraft> draft = newAccountDraft(store);
            return new AccountEditorView(draft, store, {},
                                         [made](const Account& saved) { made(saved.id); });
          },
          parent),
      accounts_(std::move(accounts)) {}

// Replaces the contents and not the pointer; the item callback holds its own copy of the pointer
// and would go on reading the old list otherwise.
void AccountPicker::setAccounts(std::vector<Account> accounts) {
  *accounts_ = std::move(accounts);
  refresh();
}

PayeePicker::PayeePicker(std::string title, kit::Binding<std::optional<Uuid>> selection,
                         std::optional<std::string> none, CofferStore& store, QWidget* parent)
    : MakingPicker(
          std::move(title), std::move(selection),
          [&store] {
            // Read from the store at each call through a captured reference, so the store must
            // outlive the picker.
            std::vector<PickerItem> items;
            for (const Payee& payee : store.payees()) {
              items.push_back({payee.id, QString::fromStdString(payee.name)});
            }
            return items;
          },
          {}, std::move(none), "New payee",
          [&store](std::function<void(const Uuid&)> made) -> QWidget* {
            // The id is made up front and the name starts empty; the selection changes when the
            // editor reports the saved payee, so an abandoned editor leaves it untouched.
            return new PayeeEditor(store, Payee{Uuid::timeOrdered(), std::string(), std::nullopt},
                                   [made](const Payee& saved) { made(saved.id); });
          },
          parent) {
  // The menu reads the payees when it is built, but the text on the row would keep an old name
  // without this.
  connect(&store.categoriesArea(), &CategoriesArea::changed, this, [this](CategoriesChange change) {
    if (change == CategoriesChange::payees) refresh();
  });
}

}  // namespace coffer
