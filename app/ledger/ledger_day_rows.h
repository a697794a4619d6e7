// What the ledger's day list shows, as one flat list model: a heading line
// before each day's rows when grouped by day (the day's full date, its total
// and, where the screen gives one, the balance at the end of the day), or
// the rows alone. Headings are neither enabled nor selectable, so the
// keyboard passes over them. Days are found once per row set; a heading's
// label, total and balance, a row's drawn form and account names are made
// the first time they are asked for and kept until the rows or the
// functions behind them change, so painting formats only what is new.
// Typing in the list finds rows by payee (the display text); assistive
// technologies read each line's whole text. A line's key (kRowKeyRole) is
// its transaction's id, or its day's date for a heading: `updateRows` tells
// the views each line removed, moved, inserted or changed by key, where
// `setRows` resets them.
//
// A list too long to hold its rows is given as a listing (setListing): its
// lines come from the lean rows, a heading's total from their amounts, and
// the rows themselves are asked for as they are drawn, a stretch around
// each one asked at a time, and held a few thousand at most; until a row
// arrives it is drawn from its lean row (payee, day and amount).
#pragma once

#include <QStyledItemDelegate>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/kit/keyed_list_model.h"
#include "app/model/ledger_listing.h"
#include "app/model/transaction_row_item.h"
#include "core/dates/calendar_date.h"
#include "core/money/money.h"

namespace coffer {

class CofferStore;

namespace LedgerDayRole {
// Whether a line is a day's heading.
inline constexpr int isHeading = Qt::UserRole + 721;
// The line's position among the rows, or its day's among the days.
inline constexpr int position = Qt::UserRole + 722;
}  // namespace LedgerDayRole

class LedgerDayRows : public kit::KeyedListModel {
  Q_OBJECT

 public:
  using Shown = std::function<TransactionRowItem(const TransactionRowItem&)>;
  using DayBalance = std::function<std::optional<Money>(const CalendarDate&)>;

  explicit LedgerDayRows(const CofferStore& store, QObject* parent = nullptr);

  void setRows(std::vector<TransactionRowItem> rows, bool groupsByDay);
  // The same list after a change of its rows (a transaction saved, edited or
  // deleted), grouped as it is, with the balance at the end of each day
  // then: the lines gone are removed, the others moved into their new
  // order, the new ones inserted, and the rows and headings whose figures
  // changed announced. A reset only when most of the list is new.
  void updateRows(std::vector<TransactionRowItem> rows, std::optional<DayBalance> balance);
  // Asks for the rows of these ids; their answer comes back through
  // takeFetched.
  using Fetch = std::function<void(std::vector<Uuid> ids)>;
  // The rows of `listing` at the positions `order` gives, in that order;
  // `known` are rows already read (the first ones).
  using Order = std::shared_ptr<const std::vector<std::uint32_t>>;
  void setListing(std::shared_ptr<const LedgerListing> listing, Order order, bool groupsByDay,
                  std::vector<TransactionRowItem> known, Fetch fetch);
  // Rows asked for: held, and their lines told they changed. Rows of no
  // listed id are passed over.
  void takeFetched(std::vector<TransactionRowItem> rows);
  const std::shared_ptr<const LedgerListing>& listing() const noexcept { return listing_; }
  // The ids asked for whose rows have not come.
  std::size_t askedCount() const noexcept { return asked_.size(); }
  // The rows held of the listing.
  std::size_t fetchedCount() const noexcept { return fetched_.size(); }
  // The most rows of a listing held at once, and how many are asked for
  // around a row that is drawn.
  static constexpr std::size_t kFetchedLimit = 2000;
  static constexpr std::size_t kFetchStretch = 120;
  // Other bounds, for looking at them on a short list; at least four
  // stretches are held, and more than a screenful should be.
  void setFetchBounds(std::size_t held, std::size_t stretch) {
    stretch_ = std::max<std::size_t>(stretch, 1);
    heldLimit_ = std::max(held, 4 * stretch_);
  }

  // None shows each row as it is.
  void setShown(Shown shown);
  void setShowsAccounts(bool shows);
  // None: the headings carry no balance.
  void setDayBalance(std::optional<DayBalance> balance);
  // Made again: after the account names or the interface language changed.
  void forgetMadeTexts();
  // The accessible texts then say "Hidden" for every amount.
  void setHidesAmounts(bool hidden);

  // The rows held: every row, but for a listing only those read.
  const std::vector<TransactionRowItem>& rows() const noexcept { return rows_; }
  // The number of rows listed, and the id of one.
  std::size_t rowTotal() const noexcept { return listing_ ? order_->size() : rows_.size(); }
  const Uuid& idAt(std::size_t row) const;
  bool groupsByDay() const noexcept { return groupsByDay_; }
  bool showsAccounts() const noexcept { return showsAccounts_; }
  bool hasDayBalance() const noexcept { return dayBalance_.has_value(); }

  struct Day {
    CalendarDate date;
    std::size_t first = 0;  // position of its first row
    std::size_t count = 0;
  };
  const std::vector<Day>& days() const noexcept { return days_; }

  // A line is a heading (of `day`) or a row (at `row` among the rows).
  struct Line {
    std::int32_t row = -1;
    std::int32_t day = -1;
    bool isHeading() const noexcept { return row < 0; }
  };
  // Found from the days: a day's heading stands before its first row.
  Line line(int at) const;
  // The line of the row with this id, or -1.
  int lineOf(const Uuid& id) const;
  // The row with this id, or none.
  const TransactionRowItem* rowWithID(const Uuid& id) const;

  // The row as drawn (through `shown`).
  const TransactionRowItem& shownRow(std::size_t row) const;
  // The sum of the day's counted rows as drawn: transfers left out while
  // the account column shows; none without rows or across currencies.
  const std::optional<Money>& dayTotal(std::size_t day) const;
  const std::optional<Money>& dayBalance(std::size_t day) const;
  // The full date upper-cased in the interface locale.
  const QString& dayLabel(std::size_t day) const;
  // The row's known account names in plain character order, joined by " · ".
  const QString& accountNames(std::size_t row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  void announceAll();
  void forgetDayFigures();
  // One line while lines are told: a day's heading, or a row.
  struct Entry {
    std::optional<CalendarDate> heading;
    const TransactionRowItem* row = nullptr;
  };
  static std::vector<Entry> entriesOf(const std::vector<TransactionRowItem>& rows,
                                      bool groupsByDay);
  static QString keyOf(const Entry& entry);
  // Makes the lines those of `entries`, in their order, forgetting what
  // was made of the rows before.
  void layOut(const std::vector<Entry>& entries);
  // What a day's heading shows but its date, to tell which changed.
  std::pair<std::optional<Money>, std::optional<Money>> dayFigures(std::size_t day) const;

  // The row as held, or drawn from its lean row while it has not come (and
  // asked for).
  const TransactionRowItem& rowAt(std::size_t row) const;
  const ListedRow& leanAt(std::size_t row) const { return (*listing_)[(*order_)[row]]; }
  void askAround(std::size_t row) const;
  int lineOfRow(std::size_t row) const;
  void layOutListing();

  const CofferStore& store_;
  std::vector<TransactionRowItem> rows_;
  // A listing's: its lean rows, each line's position in it, the rows read
  // by that position, the positions asked for and the rows drawn meanwhile.
  std::shared_ptr<const LedgerListing> listing_;
  Order order_;
  std::vector<std::int32_t> rowOfPosition_;
  Fetch fetch_;
  std::unordered_map<std::uint32_t, TransactionRowItem> fetched_;
  mutable std::unordered_set<std::uint32_t> asked_;
  mutable std::vector<Uuid> toAsk_;
  mutable std::unordered_map<std::uint32_t, TransactionRowItem> standIns_;
  mutable std::size_t lastAsked_ = 0;
  std::size_t heldLimit_ = kFetchedLimit;
  std::size_t stretch_ = kFetchStretch;
  bool groupsByDay_ = true;
  bool showsAccounts_ = false;
  bool hidesAmounts_ = false;
  std::optional<Shown> shown_;
  std::optional<DayBalance> dayBalance_;
  std::vector<Day> days_;
  std::size_t lineCount_ = 0;

  // Made on first use.
  mutable std::unordered_map<Uuid, std::int32_t> rowOfID_;
  mutable std::unordered_map<std::size_t, TransactionRowItem> shownRows_;
  mutable std::vector<std::optional<std::optional<Money>>> totals_;
  mutable std::vector<std::optional<std::optional<Money>>> balances_;
  mutable std::vector<std::optional<QString>> dayLabels_;
  mutable std::string labelsKey_;
  mutable std::unordered_map<std::size_t, QString> accountNames_;
};

// Paints the lines of a LedgerDayRows: the day headings and the rows, the
// selected rows on the selection fill, the current row ringed while the
// list has the focus. Fonts and metrics are made once.
class LedgerDayDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit LedgerDayDelegate(const LedgerDayRows& rows, QObject* parent = nullptr);
  ~LedgerDayDelegate() override;

  // Every row line is as high as every other, and every heading too.
  int rowHeight() const;
  int headingHeight() const;

  // The parts of a row as laid out in `rect`, for looking at; `accountNames`
  // is what the account slot shows.
  struct RowParts {
    QRectF circle, payee, detail, category, account, amount;
    QString detailText;  // the date label and "Pending" as drawn
    bool pending = false;
  };
  RowParts rowParts(const TransactionRowItem& shown, const QRectF& rect,
                    const QString& accountNames = {}) const;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  struct Fonts;
  void paintHeading(QPainter& painter, const QStyleOptionViewItem& option, std::size_t day) const;
  void paintRow(QPainter& painter, const QStyleOptionViewItem& option, std::size_t row) const;
  const QString& amountText(const Money& amount, bool explicitPlus, bool hidden) const;

  const LedgerDayRows& rows_;
  std::unique_ptr<Fonts> fonts_;
  mutable std::string textsKey_;
  mutable std::unordered_map<std::string, QString> texts_;
};

}  // namespace coffer
