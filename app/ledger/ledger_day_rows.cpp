#include "app/ledger/ledger_day_rows.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <QAbstractItemView>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>

#include "app/kit/amount_text.h"
#include "app/kit/category_icon_circle.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/kit/transaction_row.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

namespace {

using kit::ColorToken;
using Step = kit::TypeRamp::Step;

constexpr double kRowInset = 8;
constexpr double kRowSpacing = 12;
constexpr double kRowPadding = 8;
constexpr double kLineGap = 2;
constexpr double kDetailGap = 4;
constexpr double kCategorySlot = 170;
constexpr double kAccountSlot = 150;
constexpr double kAmountSlot = 96;
// What a category or account slot keeps of its text when room is short.
constexpr double kSlotMinimum = 64;
constexpr double kPillHorizontal = 8;
constexpr double kPillVertical = 2;
constexpr double kHeadingInset = 8;
constexpr double kHeadingTop = 12;
constexpr double kHeadingBottom = 4;
constexpr double kHeadingSpacing = 8;
constexpr double kBalanceSlot = 130;
// Both limits count entries. A cache past its limit is emptied whole rather than trimmed, and
// since the test is for more than the limit, it can hold one entry over.
constexpr std::size_t kShownRowLimit = 4096;
constexpr std::size_t kTextLimit = 8192;

QString qText(const std::string& text) { return QString::fromStdString(text); }

// What the made texts depend on: the system locale and the interface
// language, cheap to read at every use.
std::string textsKey() {
  std::string key = icu::Locale::getDefault().getName();
  key += '|';
  key += toText(publishedLanguage());
  return key;
}

std::string amountLocale() { return interfaceLocale().getName(); }

}  // namespace

LedgerDayRows::LedgerDayRows(const CofferStore& store, QObject* parent)
    : kit::KeyedListModel(parent), store_(store) {}

// Entries point into the rows passed in, which must stay alive and unmoved while the entries are
// used. A row whose date differs from the row just before it gets a heading, so rows of 5, 5 and 4
// May give five entries: heading, row, row, heading, row. Rows must come sorted by day, or a date
// gets more than one heading.
std::vector<LedgerDayRows::Entry> LedgerDayRows::entriesOf(
    const std::vector<TransactionRowItem>& rows, bool groupsByDay) {
  std::vector<Entry> entries;
  entries.reserve(rows.size() + (groupsByDay ? rows.size() / 8 + 1 : 0));
  for (const TransactionRowItem& row : rows) {
    // The grouping of LedgerDay::group, over positions.
    if (groupsByDay && (entries.empty() || entries.back().row->date != row.date))
      entries.push_back({row.date, nullptr});
    // A row follows its heading at once, so the last entry seen by the test above is a row and its
    // pointer is not null.
    entries.push_back({std::nullopt, &row});
  }
  return entries;
}

// The word before the date keeps a heading's key from equalling a row's. data builds the same keys
// for kRowKeyRole, so the two must change together.
QString LedgerDayRows::keyOf(const Entry& entry) {
  if (entry.heading) return QString::fromStdString("day " + entry.heading->isoString());
  return QString::fromStdString(entry.row->id.uuidString());
}

// Makes the given lines the model's content. Whatever was kept per row or per day is dropped,
// since the numbers it was kept under may now mean other rows. It sends no signals itself; that is
// left to the caller.
void LedgerDayRows::layOut(const std::vector<Entry>& entries) {
  std::vector<TransactionRowItem> rows;
  rows.reserve(entries.size());
  for (const Entry& entry : entries) {
    if (entry.row != nullptr) rows.push_back(*entry.row);
  }
  // The copy is complete before rows_ is replaced, so the entries may point into rows_ up to here.
  rows_ = std::move(rows);
  days_.clear();
  std::size_t row = 0;
  for (const Entry& entry : entries) {
    if (entry.heading) {
      days_.push_back({*entry.heading, row, 0});
      continue;
    }
    // Rows of 5, 5 and 4 May give one day with first 0 and count 2, and one with first 2 and count
    // 1. Ungrouped, days_ stays empty.
    if (!days_.empty()) ++days_.back().count;
    ++row;
  }
  lineCount_ = entries.size();
  rowOfID_.clear();
  shownRows_.clear();
  accountNames_.clear();
  forgetDayFigures();
  dayLabels_.assign(days_.size(), std::nullopt);
}

// Leaves listing mode: an empty listing_ is what the other methods test. The ids waiting in toAsk_
// go with it, so a request already queued finds nothing to send.
void LedgerDayRows::setRows(std::vector<TransactionRowItem> rows, bool groupsByDay) {
  beginResetModel();
  groupsByDay_ = groupsByDay;
  listing_.reset();
  order_.reset();
  rowOfPosition_.clear();
  fetch_ = {};
  fetched_.clear();
  asked_.clear();
  toAsk_.clear();
  standIns_.clear();
  layOut(entriesOf(rows, groupsByDay));
  endResetModel();
}

// Switches to listing mode. Both listing and order must be set, since they are dereferenced
// unchecked; order holds positions in the listing, in the order to show them. Rows already at hand
// fill fetched_ up to heldLimit_ and so need no fetching.
void LedgerDayRows::setListing(std::shared_ptr<const LedgerListing> listing, Order order,
                               bool groupsByDay, std::vector<TransactionRowItem> known,
                               Fetch fetch) {
  beginResetModel();
  groupsByDay_ = groupsByDay;
  rows_.clear();
  listing_ = std::move(listing);
  order_ = std::move(order);
  fetch_ = std::move(fetch);
  fetched_.clear();
  asked_.clear();
  toAsk_.clear();
  standIns_.clear();
  // takeFetched drops rows by their distance from lastAsked_, and a new listing is measured from
  // its top.
  lastAsked_ = 0;
  for (TransactionRowItem& row : known) {
    if (fetched_.size() >= heldLimit_) break;
    if (const auto position = listing_->positionOf(row.id))
      fetched_.insert_or_assign(static_cast<std::uint32_t>(*position), std::move(row));
  }
  layOutListing();
  endResetModel();
}

// Three numberings meet here: a position in the listing, a row in order_, and a line with the
// headings counted in. rowOfPosition_ leads from position back to row, with -1 for what the order
// leaves out: an order of 5, 2 puts 0 at position 5 and 1 at position 2.
void LedgerDayRows::layOutListing() {
  days_.clear();
  rowOfPosition_.assign(listing_->size(), -1);
  const std::vector<std::uint32_t>& order = *order_;
  for (std::size_t row = 0; row < order.size(); ++row) {
    const ListedRow& lean = leanAt(row);
    if (groupsByDay_ && (days_.empty() || ListedRow::packed(days_.back().date) != lean.day))
      days_.push_back({lean.date(), row, 0});
    if (!days_.empty()) ++days_.back().count;
    rowOfPosition_[order[row]] = static_cast<std::int32_t>(row);
  }
  lineCount_ = order.size() + days_.size();
  rowOfID_.clear();
  shownRows_.clear();
  accountNames_.clear();
  forgetDayFigures();
  dayLabels_.assign(days_.size(), std::nullopt);
}

const Uuid& LedgerDayRows::idAt(std::size_t row) const {
  return listing_ ? leanAt(row).id : rows_[row].id;
}

const TransactionRowItem& LedgerDayRows::rowAt(std::size_t row) const {
  if (!listing_) return rows_[row];
  const std::uint32_t position = (*order_)[row];
  if (auto found = fetched_.find(position); found != fetched_.end()) return found->second;
  askAround(row);
  if (auto found = standIns_.find(position); found != standIns_.end()) return found->second;
  if (standIns_.size() > heldLimit_) standIns_.clear();
  const ListedRow& lean = leanAt(row);
  TransactionRowItem standIn;
  standIn.id = lean.id;
  standIn.date = lean.date();
  standIn.payee = listing_->payeeOf(lean);
  // Already the amount as drawn: it has no movements to draw it from.
  standIn.amount = listing_->shownOf(lean);
  standIn.isTransfer = lean.isTransfer;
  // Set to cleared, so no Pending mark is drawn until the full row says so.
  standIn.status = TransactionStatus::cleared;
  return standIns_.emplace(position, std::move(standIn)).first->second;
}

// Collects the ids around a row that is not held, a quarter of the stretch above it and the rest
// from it on. With a stretch_ of 200, row 1000 covers 950 to 1149 and row 30 covers 0 to 199; the
// end is cut at the last row.
void LedgerDayRows::askAround(std::size_t row) const {
  lastAsked_ = row;
  if (!fetch_ || asked_.contains((*order_)[row])) return;
  // Ids still waiting mean that a call is already queued and will take the new ones along. This
  // has to be read before the loop adds to the list.
  const bool sending = !toAsk_.empty();
  const std::size_t first = row > stretch_ / 4 ? row - stretch_ / 4 : 0;
  const std::size_t end = std::min(order_->size(), first + stretch_);
  for (std::size_t at = first; at < end; ++at) {
    const std::uint32_t position = (*order_)[at];
    if (fetched_.contains(position) || !asked_.insert(position).second) continue;
    toAsk_.push_back((*listing_)[position].id);
  }
  if (sending || toAsk_.empty()) return;
  // Asked once the lines being drawn now have all been asked for.
  auto* self = const_cast<LedgerDayRows*>(this);
  QMetaObject::invokeMethod(
      self,
      [self] {
        // By the time this runs, setRows or setListing may have emptied the list, or an earlier
        // queued call may have taken it. The call is bound to this object and is dropped if the
        // object is destroyed first.
        if (self->toAsk_.empty() || !self->fetch_) return;
        std::vector<Uuid> ids = std::move(self->toAsk_);
        // A moved-from vector is in no promised state, so it is cleared by hand. This comes before
        // fetch_, so that ids gathered during that call start a new list.
        self->toAsk_.clear();
        self->fetch_(std::move(ids));
      },
      Qt::QueuedConnection);
}

void LedgerDayRows::takeFetched(std::vector<TransactionRowItem> rows) {
  if (!listing_) return;
  int first = -1;
  int last = -1;
  for (TransactionRowItem& row : rows) {
    const auto position = listing_->positionOf(row.id);
    if (!position) continue;
    const auto at = static_cast<std::uint32_t>(*position);
    asked_.erase(at);
    standIns_.erase(at);
    const std::int32_t listed = rowOfPosition_[at];
    if (listed < 0) continue;
    shownRows_.erase(static_cast<std::size_t>(listed));
    accountNames_.erase(static_cast<std::size_t>(listed));
    fetched_.insert_or_assign(at, std::move(row));
    const int line = lineOfRow(static_cast<std::size_t>(listed));
    first = first < 0 ? line : std::min(first, line);
    last = std::max(last, line);
  }
  // The rows farthest from the last one drawn go first.
  if (fetched_.size() > heldLimit_) {
    std::vector<std::pair<std::size_t, std::uint32_t>> far;
    far.reserve(fetched_.size());
    for (const auto& [position, row] : fetched_) {
      const auto listed = static_cast<std::size_t>(rowOfPosition_[position]);
      far.emplace_back(listed > lastAsked_ ? listed - lastAsked_ : lastAsked_ - listed, position);
    }
    std::sort(far.begin(), far.end(), std::greater<>());
    // Going down to three quarters of the limit leaves room before the next clearing: with a limit
    // of 1000 and 1040 held, 1040 - 750 = 290 rows go. Their asked_ marks are already gone, so
    // drawing one of them again asks for it again.
    const std::size_t drop = fetched_.size() - heldLimit_ * 3 / 4;
    for (std::size_t i = 0; i < drop; ++i) {
      fetched_.erase(far[i].second);
      const auto listed = static_cast<std::size_t>(rowOfPosition_[far[i].second]);
      shownRows_.erase(listed);
      accountNames_.erase(listed);
    }
  }
  if (first >= 0) emit dataChanged(index(first), index(last));
}

std::pair<std::optional<Money>, std::optional<Money>> LedgerDayRows::dayFigures(
    std::size_t day) const {
  return {dayTotal(day), dayBalance(day)};
}

// Replaces rows given by setRows without a reset where it can. The order matters: the old heading
// figures are read first, then lines are moved with their old values, then the new values go in,
// and last come the signals for kept lines that differ.
void LedgerDayRows::updateRows(std::vector<TransactionRowItem> rows,
                               std::optional<DayBalance> balance) {
  // What the headings showed, by date.
  std::unordered_map<CalendarDate, std::pair<std::optional<Money>, std::optional<Money>>> shown;
  // The figures are made on demand from rows_ and dayBalance_, so they have to be read before
  // either is replaced.
  for (std::size_t day = 0; day < days_.size(); ++day)
    shown.emplace(days_[day].date, dayFigures(day));
  // The old entries point into this vector, which stays untouched while layOut refills rows_.
  const std::vector<TransactionRowItem> before = std::move(rows_);
  const std::vector<Entry> oldEntries = entriesOf(before, groupsByDay_);
  const std::vector<Entry> newEntries = entriesOf(rows, groupsByDay_);
  dayBalance_ = std::move(balance);
  std::vector<QString> oldKeys, newKeys;
  oldKeys.reserve(oldEntries.size());
  newKeys.reserve(newEntries.size());
  for (const Entry& entry : oldEntries) oldKeys.push_back(keyOf(entry));
  for (const Entry& entry : newEntries) newKeys.push_back(keyOf(entry));
  std::optional<std::vector<kit::ListStep>> steps;
  if (const auto positions = newPositions(oldKeys, newKeys))
    steps = kit::listSteps(*positions, static_cast<int>(newEntries.size()));
  if (!steps) {
    // With no steps to go by the model is reset, which makes an attached view drop its selection.
    beginResetModel();
    layOut(newEntries);
    endResetModel();
    return;
  }
  // Each step is taken on the lines as they stand, the kept rows with their
  // old values until every line is in its place.
  std::vector<Entry> entries = oldEntries;
  // The move above took the old rows out of rows_. This puts them back, so that the model matches
  // what the view knows when the first step is announced.
  layOut(entries);
  applySteps(entries, newEntries, *steps,
             [this](const std::vector<Entry>& standing) { layOut(standing); });
  // Every line is in place: the kept rows take their new values.
  std::vector<bool> changed(newEntries.size(), false);
  // After the steps both lists have the same keys in the same places, so entry i can be compared
  // with new entry i. A heading has no row to compare and is left to the next loop.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].row != nullptr) changed[i] = !(*entries[i].row == *newEntries[i].row);
  }
  layOut(newEntries);
  for (std::size_t day = 0; day < days_.size(); ++day) {
    const std::size_t i = days_[day].first + day;
    if (changed[i]) continue;
    const auto found = shown.find(days_[day].date);
    // A date missing from shown had no heading before. Its line was put in by a step and needs no
    // signal of a change.
    changed[i] = found != shown.end() && found->second != dayFigures(day);
  }
  announceChanged(changed);
}

// dayTotal adds up the amounts this function gives, so the figures are forgotten along with the
// rows it made.
void LedgerDayRows::setShown(Shown shown) {
  shown_ = std::move(shown);
  shownRows_.clear();
  forgetDayFigures();
  announceAll();
}

// Transfers are left out of the day totals while accounts are shown, so this setting changes
// figures and not just columns.
void LedgerDayRows::setShowsAccounts(bool shows) {
  if (shows == showsAccounts_) return;
  showsAccounts_ = shows;
  forgetDayFigures();
  announceAll();
}

// Totals do not depend on the balance function and are kept.
void LedgerDayRows::setDayBalance(std::optional<DayBalance> balance) {
  dayBalance_ = std::move(balance);
  balances_.assign(days_.size(), std::nullopt);
  announceAll();
}

// Day labels are also renewed by the key check in dayLabel. Account names have no such check, so a
// changed name shows after this call or after a new layout.
void LedgerDayRows::forgetMadeTexts() {
  accountNames_.clear();
  dayLabels_.assign(days_.size(), std::nullopt);
  announceAll();
}

void LedgerDayRows::setHidesAmounts(bool hidden) {
  if (hidden == hidesAmounts_) return;
  hidesAmounts_ = hidden;
  announceAll();
}

// The outer optional tells whether a figure has been made, the inner one whether there is one.
// Here the days go back to not made.
void LedgerDayRows::forgetDayFigures() {
  totals_.assign(days_.size(), std::nullopt);
  balances_.assign(days_.size(), std::nullopt);
}

void LedgerDayRows::announceAll() {
  if (lineCount_ != 0) emit dataChanged(index(0), index(rowCount() - 1));
}

// Gives -1 for an id that is not in the list or that the order leaves out. For full rows the
// pointer from rowWithID lies in rows_, so its distance from the start is the row number.
int LedgerDayRows::lineOf(const Uuid& id) const {
  if (listing_) {
    const auto position = listing_->positionOf(id);
    if (!position || rowOfPosition_[*position] < 0) return -1;
    return lineOfRow(static_cast<std::size_t>(rowOfPosition_[*position]));
  }
  const TransactionRowItem* row = rowWithID(id);
  if (row == nullptr) return -1;
  return lineOfRow(static_cast<std::size_t>(row - rows_.data()));
}

LedgerDayRows::Line LedgerDayRows::line(int at) const {
  // The first day whose heading comes after the line.
  const auto line = static_cast<std::size_t>(at);
  std::size_t low = 0, high = days_.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (days_[middle].first + middle <= line) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  // Without grouping there are no days, and line and row numbers are the same.
  if (low == 0) return {at, -1};
  const std::size_t day = low - 1;
  if (days_[day].first + day == line) return {-1, static_cast<std::int32_t>(day)};
  return {static_cast<std::int32_t>(line - day - 1), static_cast<std::int32_t>(day)};
}

int LedgerDayRows::lineOfRow(std::size_t row) const {
  // Above the row: itself, the rows before it and the headings of the days
  // that start at it or before.
  const auto after =
      std::upper_bound(days_.begin(), days_.end(), row,
                       [](std::size_t at, const Day& day) { return at < day.first; });
  return static_cast<int>(row + static_cast<std::size_t>(after - days_.begin()));
}

// Returns null for an unknown id and, in a listing, also for a row whose full values are not held;
// it does not ask for them. The pointer is good until the held rows change.
const TransactionRowItem* LedgerDayRows::rowWithID(const Uuid& id) const {
  if (listing_) {
    const auto position = listing_->positionOf(id);
    if (!position) return nullptr;
    const auto found = fetched_.find(static_cast<std::uint32_t>(*position));
    return found == fetched_.end() ? nullptr : &found->second;
  }
  // The index by id is built at the first search after a layout, so the repeated layouts in
  // updateRows do not each pay for one.
  if (rowOfID_.empty() && !rows_.empty()) {
    rowOfID_.reserve(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      rowOfID_.emplace(rows_[i].id, static_cast<std::int32_t>(i));
    }
  }
  const auto found = rowOfID_.find(id);
  return found == rowOfID_.end() ? nullptr : &rows_[static_cast<std::size_t>(found->second)];
}

// Applies the screen's function to a row and keeps the result under the row number; without a
// function the row itself is returned. A later call may empty the cache, so the reference is for
// use at once.
const TransactionRowItem& LedgerDayRows::shownRow(std::size_t row) const {
  if (!shown_) return rowAt(row);
  auto found = shownRows_.find(row);
  if (found != shownRows_.end()) return found->second;
  if (shownRows_.size() > kShownRowLimit) shownRows_.clear();
  return shownRows_.emplace(row, (*shown_)(rowAt(row))).first->second;
}

// Sums a day's amounts at first use. A listing is summed from its lean rows, so no total waits for
// a fetch. A day whose rows were all left out as transfers has no total, rather than a total of
// zero.
const std::optional<Money>& LedgerDayRows::dayTotal(std::size_t day) const {
  auto& made = totals_[day];
  if (made) return *made;
  const Day& d = days_[day];
  std::vector<Money> amounts;
  amounts.reserve(d.count);
  for (std::size_t i = d.first; i < d.first + d.count; ++i) {
    if (listing_) {
      const ListedRow& lean = leanAt(i);
      if (showsAccounts_ && lean.isTransfer) continue;
      amounts.push_back(shown_ ? listing_->shownOf(lean) : listing_->amountOf(lean));
      continue;
    }
    if (showsAccounts_ && rows_[i].isTransfer) continue;
    amounts.push_back(shown_ ? (*shown_)(rows_[i]).amount : rows_[i].amount);
  }
  std::optional<Money> total;
  if (!amounts.empty()) {
    try {
      total = Money::sum(amounts, amounts.front().currency);
    } catch (const MoneyError&) {
      // Several currencies, or beyond the range of minor units: no total.
    }
  }
  // Assigning the inner optional, even an empty one, marks the figure as made, so a day without a
  // total is not summed again at the next paint.
  made = total;
  return *made;
}

const std::optional<Money>& LedgerDayRows::dayBalance(std::size_t day) const {
  auto& made = balances_[day];
  // Both arms give an inner optional, so the entry is filled even without a function. A bare
  // nullopt would leave it unset, and the dereference below would be invalid.
  if (!made) made = dayBalance_ ? (*dayBalance_)(days_[day].date) : std::nullopt;
  return *made;
}

const QString& LedgerDayRows::dayLabel(std::size_t day) const {
  // The key is compared on each call, so labels made for another locale or language are dropped
  // without anyone having to report the change.
  std::string key = textsKey();
  if (key != labelsKey_) {
    dayLabels_.assign(days_.size(), std::nullopt);
    labelsKey_ = std::move(key);
  }
  auto& made = dayLabels_[day];
  if (!made) {
    icu::UnicodeString label = icu::UnicodeString::fromUTF8(fullLabel(days_[day].date));
    // Upper case follows the rules of the interface language: in Turkish a small i becomes a
    // dotted capital.
    label.toUpper(interfaceLocale());
    std::string text;
    label.toUTF8String(text);
    made = qText(text);
  }
  return *made;
}

const QString& LedgerDayRows::accountNames(std::size_t row) const {
  auto found = accountNames_.find(row);
  if (found != accountNames_.end()) return found->second;
  std::vector<std::string> names;
  for (const Uuid& id : rowAt(row).accountIDs) {
    if (auto name = store_.accountName(id)) names.push_back(std::move(*name));
  }
  std::sort(names.begin(), names.end());  // plain character order, not the locale's
  std::string joined;
  for (const std::string& name : names) {
    if (!joined.empty()) joined += " \u00B7 ";
    joined += name;
  }
  if (accountNames_.size() > kShownRowLimit) accountNames_.clear();
  return accountNames_.emplace(row, qText(joined)).first->second;
}

int LedgerDayRows::rowCount(const QModelIndex& parent) const {
  // The lines have no children, which a tree view asks about by passing a line as the parent.
  return parent.isValid() ? 0 : static_cast<int>(lineCount_);
}

Qt::ItemFlags LedgerDayRows::flags(const QModelIndex& index) const {
  if (!index.isValid() ||
      !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return Qt::NoItemFlags;
  // Without flags a heading can be neither selected nor stopped at by the arrow keys.
  if (line(index.row()).isHeading()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant LedgerDayRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid() ||
      !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return {};
  const Line at = line(index.row());
  switch (role) {
    case LedgerDayRole::isHeading:
      return at.isHeading();
    case LedgerDayRole::position:
      // The number is a day for a heading and a row otherwise, so it has to be read together with
      // isHeading.
      return at.isHeading() ? at.day : at.row;
    case kit::kRowKeyRole:
      if (at.isHeading())
        return QString::fromStdString("day " +
                                      days_[static_cast<std::size_t>(at.day)].date.isoString());
      return QString::fromStdString(idAt(static_cast<std::size_t>(at.row)).uuidString());
    case kit::TransactionRowRole::item:
      if (at.isHeading()) return {};
      // The pointer leads into the model's storage and may be invalid after the next change, so a
      // reader should not keep it. In a listing, asking for it may start a fetch.
      return QVariant::fromValue(&rowAt(static_cast<std::size_t>(at.row)));
    case Qt::DisplayRole:
      // What typing in the list searches: the payee, cheap for every row
      // (a listing's from its lean rows, asking for none).
      if (at.isHeading()) return {};
      if (listing_) return qText(listing_->payeeOf(leanAt(static_cast<std::size_t>(at.row))));
      return qText(rows_[static_cast<std::size_t>(at.row)].payee);
    case Qt::AccessibleTextRole: {
      const std::string locale = amountLocale();
      // While amounts are hidden, one word stands for the whole amount, so the spoken text does
      // not give the figure away.
      auto amount = [&](const Money& money, bool explicitPlus) {
        return hidesAmounts_ ? localizedInAppLanguage("Hidden")
                             : formatted(money, locale, explicitPlus);
      };
      std::vector<std::string> parts;
      if (at.isHeading()) {
        const auto day = static_cast<std::size_t>(at.day);
        parts.push_back(dayLabel(day).toStdString());
        if (const auto& total = dayTotal(day)) parts.push_back(amount(*total, true));
        if (const auto& balance = dayBalance(day)) {
          parts.push_back(
              localizedInAppLanguage("Balance {amount}", {{"amount", amount(*balance, false)}}));
        }
      } else {
        const auto row = static_cast<std::size_t>(at.row);
        const TransactionRowItem& shown = shownRow(row);
        parts.push_back(shown.payee);
        if (!groupsByDay_) parts.push_back(shown.dateLabel);
        if (shown.status == TransactionStatus::pending) {
          parts.push_back(localizedInAppLanguage("Pending"));
        }
        for (const std::string& tag : shown.tags) parts.push_back(tag);
        parts.push_back(shown.category);
        if (showsAccounts_) parts.push_back(accountNames(row).toStdString());
        parts.push_back(amount(shown.amount, true));
      }
      std::string text;
      // Empty parts are passed over so that no two commas meet: Bakery, an empty category and Cash
      // give "Bakery, Cash".
      for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!text.empty()) text += ", ";
        text += part;
      }
      return qText(text);
    }
    default:
      return {};
  }
}

struct LedgerDayDelegate::Fonts {
  QFont payee = kit::TypeRamp::font(Step::bodyStrong);
  QFont caption = kit::TypeRamp::font(Step::caption);
  QFont pill = kit::TypeRamp::font(Step::caption);
  QFont heading = kit::TypeRamp::font(Step::caption);
  QFont account = kit::TypeRamp::font(Step::callout);
  QFont amount = kit::TypeRamp::font(Step::amountSmall);
  // Members are initialised in the order they are declared, so the metrics must come after the
  // fonts they measure.
  QFontMetricsF payeeMetrics{payee}, captionMetrics{caption}, pillMetrics{pill},
      headingMetrics{heading}, accountMetrics{account}, amountMetrics{amount};
  double circle = kit::CategoryIconCircle::metrics(kit::kDefaultDensity).side;

  Fonts() {
    pill.setWeight(QFont::Medium);
    heading.setWeight(QFont::DemiBold);
    heading.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    // The first metrics were taken before the weight and spacing changed, so these two fonts are
    // measured again.
    pillMetrics = QFontMetricsF(pill);
    headingMetrics = QFontMetricsF(heading);
  }
};

LedgerDayDelegate::LedgerDayDelegate(const LedgerDayRows& rows, QObject* parent)
    : QStyledItemDelegate(parent), rows_(rows), fonts_(std::make_unique<Fonts>()) {}

// Stands after the definition of Fonts, which the unique_ptr needs complete in order to delete it.
LedgerDayDelegate::~LedgerDayDelegate() = default;

// Rows have one height, with or without a detail line. With a circle of 32 and text lines of 17
// and 14, the text is 17 + 2 + 14 = 33, the taller of the two, and the row is 16 + 33 = 49.
int LedgerDayDelegate::rowHeight() const {
  const Fonts& f = *fonts_;
  const double text = f.payeeMetrics.height() + kLineGap + f.captionMetrics.height();
  return static_cast<int>(std::ceil(2 * kRowPadding + std::max(f.circle, text)));
}

// The amount font counts even for a day without figures, so headings share one height.
// paintHeading takes the same top and bottom insets off again.
int LedgerDayDelegate::headingHeight() const {
  const Fonts& f = *fonts_;
  const double line = std::max(f.headingMetrics.height(), f.amountMetrics.height());
  return static_cast<int>(std::ceil(kHeadingTop + line + kHeadingBottom));
}

QSize LedgerDayDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  const bool heading = index.data(LedgerDayRole::isHeading).toBool();
  // The height depends on the kind of line alone, so measuring neither fetches nor makes a row.
  return {option.rect.width(), heading ? headingHeight() : rowHeight()};
}

const QString& LedgerDayDelegate::amountText(const Money& amount, bool explicitPlus,
                                             bool hidden) const {
  std::string key = textsKey();
  // Emptying the cache ends the references handed out before, so a returned text is to be used
  // before the next call.
  if (key != textsKey_ || texts_.size() > kTextLimit) {
    texts_.clear();
    textsKey_ = std::move(key);
  }
  // The name holds what the text depends on besides locale and language, which textsKey_ covers.
  // 1250 minor units of EUR with a plus give "+|1250|EUR". Hidden, the figure is left out, since
  // the text then depends on the currency alone, and the name is "h||EUR".
  std::string name =
      hidden ? "h|" : (explicitPlus ? "+|" : "=|") + std::to_string(amount.minorUnits);
  name += '|';
  name += amount.currency.code();
  auto found = texts_.find(name);
  if (found != texts_.end()) return found->second;
  const std::string locale = amountLocale();
  QString text = hidden ? qText(hiddenAmountText(amount.currency, locale))
                        : kit::drawableAmountText(qText(formatted(amount, locale, explicitPlus)));
  return texts_.emplace(name, std::move(text)).first->second;
}

// Works out where the parts of a row go, without painting. The circle is fixed at the left and the
// amount at the right, the account and category slots are set inward from the amount, and the text
// column takes what remains. Slots start from the same widths in each row, so the columns line up
// where there is room.
LedgerDayDelegate::RowParts LedgerDayDelegate::rowParts(const TransactionRowItem& shown,
                                                        const QRectF& rect,
                                                        const QString& accountNames) const {
  const Fonts& f = *fonts_;
  RowParts parts;
  const double mid = rect.center().y();
  auto centred = [mid](double x, double width, double height) {
    return QRectF(x, mid - height / 2, width, height);
  };
  double x = rect.left() + kRowInset;
  double right = rect.right() + 1 - kRowInset;
  parts.circle = centred(x, f.circle, f.circle);
  x += f.circle + kRowSpacing;

  const bool hidden = false;  // the width of the slot does not depend on it
  // Amounts up to 96 wide share one slot width; a wider one widens its slot and takes the room
  // from the rest of its row.
  const double amountWidth = std::max(
      kAmountSlot,
      std::ceil(f.amountMetrics.horizontalAdvance(amountText(shown.amount, true, hidden))));
  parts.amount = centred(right - amountWidth, amountWidth, f.amountMetrics.height());
  right -= amountWidth + kRowSpacing;
  QStringList detail;
  if (!rows_.groupsByDay()) detail << qText(shown.dateLabel);
  parts.pending = shown.status == TransactionStatus::pending;
  parts.detailText = detail.join(QString());

  // The text column has the priority: short of room, the slots give up
  // first what their texts leave empty, then their texts down to a
  // minimum, before the payee is cut.
  const bool accounts = rows_.showsAccounts();
  double detailWidth = std::ceil(f.captionMetrics.horizontalAdvance(parts.detailText));
  // Tags are not counted in this width: they are drawn in what the column has left over.
  if (parts.pending) {
    detailWidth += (detailWidth > 0 ? kDetailGap : 0) +
                   std::ceil(f.captionMetrics.horizontalAdvance(kit::interfaceText("Pending")));
  }
  const double textNatural =
      std::max(std::ceil(f.payeeMetrics.horizontalAdvance(qText(shown.payee))), detailWidth);
  const double categoryNatural =
      std::min(kCategorySlot, std::ceil(f.pillMetrics.horizontalAdvance(qText(shown.category))) +
                                  2 * kPillHorizontal);
  const double accountNatural =
      accounts ? std::min(kAccountSlot, std::ceil(f.accountMetrics.horizontalAdvance(accountNames)))
               : 0;
  double categoryWidth = kCategorySlot;
  double accountWidth = accounts ? kAccountSlot : 0;
  const double spacing = kRowSpacing * (accounts ? 2 : 1);
  // A positive value is the width that is missing. With 500 of room, text of 200, gaps of 24 and
  // slots of 170 and 150, it is 44. An account text of 120 lets its slot give 30, and with a
  // category text of 100 that slot gives the other 14.
  double shortBy = textNatural + spacing + categoryWidth + accountWidth - (right - x);
  // Takes from one slot what is still missing, but not below the floor. With nothing missing, or a
  // floor above the width, the clamp gives 0.
  auto give = [&shortBy](double& width, double floor) {
    const double given = std::clamp(shortBy, 0.0, std::max(0.0, width - floor));
    width -= given;
    shortBy -= given;
  };
  give(accountWidth, accountNatural);
  give(categoryWidth, categoryNatural);
  give(accountWidth, std::min(accountNatural, kSlotMinimum));
  give(categoryWidth, std::min(categoryNatural, kSlotMinimum));
  // Then the payee is cut; with no room left for it either, the slots.
  shortBy -= std::min(std::max(0.0, shortBy), textNatural);
  // Something is left when the shortage was larger than the whole text: 250 against a text of 200
  // leaves 50, taken from the account first.
  give(accountWidth, 0);
  give(categoryWidth, 0);

  if (accounts) {
    parts.account = centred(right - accountWidth, accountWidth, f.accountMetrics.height());
    right -= accountWidth + kRowSpacing;
  }
  const double pillHeight = f.pillMetrics.height() + 2 * kPillVertical;
  parts.category = centred(right - categoryWidth, categoryWidth, pillHeight);
  right -= categoryWidth + kRowSpacing;

  const double width = std::max(0.0, right - x);
  // Tags count here, although their width did not above. Without a detail line the payee is
  // centred and parts.detail stays empty, which paintRow tests.
  const bool hasDetail = !rows_.groupsByDay() || parts.pending || !shown.tags.empty();
  if (hasDetail) {
    const double top = mid - (f.payeeMetrics.height() + kLineGap + f.captionMetrics.height()) / 2;
    parts.payee = QRectF(x, top, width, f.payeeMetrics.height());
    parts.detail =
        QRectF(x, top + f.payeeMetrics.height() + kLineGap, width, f.captionMetrics.height());
  } else {
    parts.payee = centred(x, width, f.payeeMetrics.height());
  }
  return parts;
}

void LedgerDayDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  const int position = index.data(LedgerDayRole::position).toInt();
  if (index.data(LedgerDayRole::isHeading).toBool()) {
    paintHeading(*painter, option, static_cast<std::size_t>(position));
  } else {
    paintRow(*painter, option, static_cast<std::size_t>(position));
  }
}

void LedgerDayDelegate::paintHeading(QPainter& painter, const QStyleOptionViewItem& option,
                                     std::size_t day) const {
  const Fonts& f = *fonts_;
  const kit::KitAppearance look = kit::appearanceFor(option.widget);
  const bool hidden = kit::hidesAmounts(option.widget);
  const QRectF rect =
      QRectF(option.rect).adjusted(kHeadingInset, kHeadingTop, -kHeadingInset, -kHeadingBottom);
  const double mid = rect.center().y();
  double right = rect.right();
  painter.save();
  // The figures are set from the right edge inward, and the label gets the room that remains, cut
  // with an ellipsis. A day without a balance has its total at the edge.
  if (const auto& balance = rows_.dayBalance(day)) {
    const QString text = kit::interfaceText(
        "Balance {amount}", {{"amount", amountText(*balance, false, hidden).toStdString()}});
    // The least width of 130 keeps the totals of different days under one another as long as the
    // balances are short.
    const double width =
        std::max(kBalanceSlot, std::ceil(f.captionMetrics.horizontalAdvance(text)));
    painter.setFont(f.caption);
    painter.setPen(kit::tokenColor(ColorToken::inkSecondary, look));
    painter.drawText(QRectF(right - width, mid - f.captionMetrics.height() / 2, width,
                            f.captionMetrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, text);
    right -= width + kHeadingSpacing;
  }
  if (const auto& total = rows_.dayTotal(day)) {
    const QString& text = amountText(*total, true, hidden);
    const double width = std::ceil(f.amountMetrics.horizontalAdvance(text));
    painter.setFont(f.amount);
    painter.setPen(kit::tokenColor(kit::amountFigureColor(*total, true, false, hidden), look));
    painter.drawText(
        QRectF(right - width, mid - f.amountMetrics.height() / 2, width, f.amountMetrics.height()),
        Qt::AlignRight | Qt::AlignVCenter, text);
    right -= width + kHeadingSpacing;
  }
  const double room = std::max(0.0, right - rect.left());
  painter.setFont(f.heading);
  painter.setPen(kit::tokenColor(ColorToken::inkSecondary, look));
  painter.drawText(
      QRectF(rect.left(), mid - f.headingMetrics.height() / 2, room, f.headingMetrics.height()),
      Qt::AlignLeft | Qt::AlignVCenter,
      f.headingMetrics.elidedText(rows_.dayLabel(day), Qt::ElideRight, room));
  painter.restore();
}

void LedgerDayDelegate::paintRow(QPainter& painter, const QStyleOptionViewItem& option,
                                 std::size_t row) const {
  const Fonts& f = *fonts_;
  const kit::KitAppearance look = kit::appearanceFor(option.widget);
  const bool hidden = kit::hidesAmounts(option.widget);
  // In a listing this call also starts the fetch of a row that is not held yet, so painting is
  // what drives the loading.
  const TransactionRowItem& shown = rows_.shownRow(row);
  const RowParts parts =
      rowParts(shown, option.rect, rows_.showsAccounts() ? rows_.accountNames(row) : QString());
  auto color = [&look](ColorToken token) { return kit::tokenColor(token, look); };
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF tile = QRectF(option.rect).adjusted(2, 1, -2, -1);
  if (option.state & QStyle::State_Selected) {
    QPainterPath path;
    path.addRoundedRect(tile, 8, 8);
    painter.fillPath(path, color(ColorToken::accentWash));
  }
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  // The view itself must have the keyboard, so the current line is not framed while the focus is
  // elsewhere.
  if ((option.state & QStyle::State_HasFocus) && view != nullptr && view->hasFocus()) {
    painter.setPen(QPen(color(ColorToken::accent), 1));
    // At a scale of 1 the half unit puts the thin line on whole pixels rather than across two.
    painter.drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  }
  kit::CategoryIconCircle::paint(painter, parts.circle, shown.symbolName,
                                 resolvedKitColor(shown.tint, look), false, kit::kDefaultDensity,
                                 look);
  auto line = [&painter](const QRectF& rect, const QFont& font, const QFontMetricsF& metrics,
                         const QColor& pen, const QString& text,
                         Qt::Alignment alignment = Qt::AlignLeft) {
    painter.setFont(font);
    painter.setPen(pen);
    painter.drawText(rect, alignment | Qt::AlignVCenter,
                     metrics.elidedText(text, Qt::ElideRight, rect.width()));
  };
  line(parts.payee, f.payee, f.payeeMetrics, color(ColorToken::ink), qText(shown.payee));
  if (!parts.detail.isEmpty()) {
    double x = parts.detail.left();
    const double end = parts.detail.right();
    // Pieces run from left to right and move x on. The one that reaches the end is narrowed and
    // its text cut, and those after it are left out.
    auto piece = [&](const QString& text, ColorToken token) {
      if (x >= end) return;
      const double width = std::min(end - x, std::ceil(f.captionMetrics.horizontalAdvance(text)));
      line(QRectF(x, parts.detail.top(), width, parts.detail.height()), f.caption, f.captionMetrics,
           color(token), text);
      x += width + kDetailGap;
    };
    if (!parts.detailText.isEmpty()) piece(parts.detailText, ColorToken::inkSecondary);
    if (parts.pending) piece(kit::interfaceText("Pending"), ColorToken::caution);
    const kit::TagStrip tags = kit::TagStrip::of(shown.tags);
    const QColor track = color(ColorToken::surface3);
    for (const std::string& name : tags.chips) {
      if (x >= end) break;
      const QString text = qText(name);
      const double width = std::min(
          end - x, std::ceil(f.captionMetrics.horizontalAdvance(text)) + 2 * kPillHorizontal);
      const QRectF chip(x, parts.detail.top(), width, parts.detail.height());
      painter.fillPath(kit::capsuleShape(chip), track);
      line(chip.adjusted(kPillHorizontal, 0, -kPillHorizontal, 0), f.caption, f.captionMetrics,
           color(ColorToken::inkSecondary), text);
      x += width + kDetailGap;
    }
    if (tags.more) piece(qText(*tags.more), ColorToken::inkTertiary);
  }
  {
    const QString text = qText(shown.category);
    // The pill is as wide as its text, up to the slot. The rest of the slot stays blank, which
    // keeps the columns aligned.
    const double width =
        std::min(parts.category.width(),
                 std::ceil(f.pillMetrics.horizontalAdvance(text)) + 2 * kPillHorizontal);
    const QRectF pill(parts.category.left(), parts.category.top(), width, parts.category.height());
    QColor fill = color(ColorToken::ink);
    // A thin wash of the ink lets the row's background show through, selected or not.
    fill.setAlphaF(0.07F);
    painter.fillPath(kit::capsuleShape(pill), fill);
    line(pill.adjusted(kPillHorizontal, 0, -kPillHorizontal, 0), f.pill, f.pillMetrics,
         color(ColorToken::ink), text);
  }
  // The rectangle is empty when accounts are not shown, and also when the slot had to give up all
  // its width.
  if (!parts.account.isEmpty()) {
    line(parts.account, f.account, f.accountMetrics, color(ColorToken::inkSecondary),
         rows_.accountNames(row));
  }
  // The amount is not cut with an ellipsis like the other texts, since rowParts made its slot at
  // least as wide as the full figure.
  painter.setFont(f.amount);
  painter.setPen(color(kit::amountFigureColor(shown.amount, true, false, hidden)));
  painter.drawText(parts.amount, Qt::AlignRight | Qt::AlignVCenter,
                   amountText(shown.amount, true, hidden));
  painter.restore();
}

}  // namespace coffer
