// The list of the transactions screen: its rows grouped under day headings
// (date, day total and, where the screen gives one, the balance at the end
// of the day) or one flat list in which each row shows its date. It keeps
// no state of its own: the rows, the selection (a binding, normally the
// navigator's), how a row is drawn, what opening a row does and the context
// menus all come from the screen.
//
// Keyboard: the arrows move over the rows (headings are passed over), Shift
// and Ctrl extend the selection, Ctrl+A selects every row, Return opens the
// one selected row, Delete hands the selected rows to the screen's delete
// hook, and the menu key (or Shift+F10) opens the context menu.
#pragma once

#include <QTreeView>
#include <QWidget>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "app/kit/choice_menu.h"
#include "app/kit/popup_menu.h"
#include "app/ledger/ledger_day_rows.h"

namespace coffer {

class CofferStore;
class Navigator;
class LedgerDayDelegate;

namespace kit {
class GlassCard;
}

class LedgerDayList : public QWidget {
  Q_OBJECT

 public:
  using Open = std::function<void(const TransactionRowItem&)>;
  using RowMenu = std::function<std::vector<kit::MenuEntry>(const TransactionRowItem&)>;
  using SeveralMenu = std::function<std::vector<kit::MenuEntry>(const std::set<Uuid>&)>;
  // The selected ids in list order.
  using Delete = std::function<void(const std::vector<Uuid>&)>;

  LedgerDayList(CofferStore& store, kit::Binding<std::set<Uuid>> selection,
                QWidget* parent = nullptr);
  // Bound to the navigator's selection, and following its changes.
  LedgerDayList(CofferStore& store, Navigator& navigator, QWidget* parent = nullptr);

  // The rows in the order to show them; grouped for the date orders.
  void setRows(std::vector<TransactionRowItem> rows, bool groupsByDay);
  // The same list after its rows changed: the view keeps its place and is
  // told each line gone, moved, new or changed.
  void updateRows(std::vector<TransactionRowItem> rows,
                  std::optional<LedgerDayRows::DayBalance> balance);
  // A list too long to hold its rows, as a listing (LedgerDayRows): the
  // line at the top stays at the top where it is still listed.
  void setListing(std::shared_ptr<const LedgerListing> listing, LedgerDayRows::Order order,
                  bool groupsByDay, std::vector<TransactionRowItem> known,
                  LedgerDayRows::Fetch fetch);
  // The rows a listing asked for.
  void takeFetched(std::vector<TransactionRowItem> rows) { rows_->takeFetched(std::move(rows)); }
  void setShown(LedgerDayRows::Shown shown) { rows_->setShown(std::move(shown)); }
  void setShowsAccounts(bool shows) { rows_->setShowsAccounts(shows); }
  void setDayBalance(std::optional<LedgerDayRows::DayBalance> balance) {
    rows_->setDayBalance(std::move(balance));
  }
  void setOpen(Open open) { open_ = std::move(open); }
  void setMenus(RowMenu one, SeveralMenu several);
  void setDelete(Delete remove) { delete_ = std::move(remove); }
  void setMenuPresenter(kit::MenuPresenter& presenter) noexcept { presenter_ = &presenter; }

  // Selects in the list what the binding holds now.
  void refreshSelection();
  // The keyboard in the rows, on the current one or else the first; nothing
  // is selected by it.
  void focusRows();

  // The context menu for a set of ids: one id's row menu when that row is
  // listed, the several-rows menu for two or more, none otherwise.
  std::optional<std::vector<kit::MenuEntry>> menuFor(const std::set<Uuid>& ids) const;
  // The primary action: opens the row only when the set is one listed id.
  void openFor(const std::set<Uuid>& ids);
  // The ids the list has selected, and the same in list order.
  std::set<Uuid> selectedIDs() const;
  std::vector<Uuid> selectedIDsInOrder() const;

  const LedgerDayRows& content() const noexcept { return *rows_; }
  QTreeView* view() const noexcept { return view_; }
  const LedgerDayDelegate& delegate() const noexcept { return *delegate_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void takeSelection();
  // `fromKeyboard`: a key opened it, so it starts on its first item.
  void showMenu(const QPoint& global, bool fromKeyboard);

  kit::Binding<std::set<Uuid>> selection_;
  LedgerDayRows* rows_;
  LedgerDayDelegate* delegate_;
  QTreeView* view_;
  kit::GlassCard* card_;
  Open open_;
  RowMenu rowMenu_;
  SeveralMenu severalMenu_;
  Delete delete_;
  kit::MenuPresenter* presenter_;
  bool syncing_ = false;
};

}  // namespace coffer
