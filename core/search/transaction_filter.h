// The one description of which transactions are meant, shared by the ledger
// list, analysis, reports, search and the assistant.
//
// A filter is a plain value: every field set to something other than its
// empty value is a clause, and every clause must hold. It is never validated:
// a minimum above its maximum or an identifier that names nothing simply
// matches nothing. The database layer turns it into query conditions;
// `matches` below is the in-memory reading it must agree with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/dates/date_window.h"
#include "core/ledger/entry.h"
#include "core/ledger/ledger_flow.h"
#include "core/ledger/ledger_transaction.h"
#include "core/money/money.h"
#include "core/receipts/product.h"
#include "core/receipts/receipt.h"
#include "core/search/text_match.h"
#include "core/support/uuid.h"

namespace coffer {

// A kind of link a transaction can lack.
enum class MissingDimension {
  // It has no payee.
  payee,
  // None of its entries carries a category.
  category,
  // None of its receipt lines is linked to a product.
  product,
};

inline constexpr std::array<MissingDimension, 3> missingDimensionAllCases = {
    MissingDimension::payee, MissingDimension::category, MissingDimension::product};

std::string_view toText(MissingDimension dimension);
// Exact texts only, letter case included.
std::optional<MissingDimension> missingDimensionFromText(std::string_view text);

enum class LineCoverage { hasLines, hasNoLines };

inline constexpr std::array<LineCoverage, 2> lineCoverageAllCases = {LineCoverage::hasLines,
                                                                     LineCoverage::hasNoLines};

std::string_view toText(LineCoverage coverage);
// Exact texts only, letter case included.
std::optional<LineCoverage> lineCoverageFromText(std::string_view text);

enum class RecurrenceKind { recurrent, oneOff };

inline constexpr std::array<RecurrenceKind, 2> recurrenceKindAllCases = {RecurrenceKind::recurrent,
                                                                         RecurrenceKind::oneOff};

std::string_view toText(RecurrenceKind kind);
// Exact texts only, letter case included.
std::optional<RecurrenceKind> recurrenceKindFromText(std::string_view text);

// The day of the week as a filter counts it: 0 = Sunday, 1 = Monday ... 6 =
// Saturday (CalendarDate::weekday counts Monday 1 ... Sunday 7).
std::int64_t filterWeekday(const CalendarDate& date);

struct TransactionFilter {
  DateWindow dates = DateWindow::allTime();
  // Account-side entries (entries without a category): one in these accounts.
  std::set<Uuid> accountIDs;
  // Account-side entries: none in these accounts.
  std::set<Uuid> excludedAccountIDs;
  // Some entry carries one of these categories.
  std::set<Uuid> categoryIDs;
  // No entry carries one of these categories.
  std::set<Uuid> excludedCategoryIDs;
  std::set<TransactionStatus> statuses;
  // A transaction without payee fails.
  std::set<Uuid> payeeIDs;
  // A transaction without payee passes.
  std::set<Uuid> excludedPayeeIDs;
  std::set<Uuid> tagIDs;
  std::set<Uuid> excludedTagIDs;
  // Every member must be lacking.
  std::set<MissingDimension> missing;
  // One of the transaction's flows is in the set; all five restrict nothing.
  std::set<LedgerFlow> flows;
  // Recorded from one of these commitments.
  std::set<Uuid> scheduleIDs;
  // Receipt-line clauses: productIDs, excludedProductIDs, the quantity and
  // unit-price bounds and quantityUnits hold together when one line meets
  // every one that is set.
  std::set<Uuid> productIDs;
  // A line without a product passes.
  std::set<Uuid> excludedProductIDs;
  // Bounds on the transaction's amount in the bound's currency, compared
  // with the bound's absolute value, inclusively.
  std::optional<Money> minimumAmount;
  std::optional<Money> maximumAmount;
  // Receipt-line quantity in thousandths, inclusive.
  std::optional<std::int64_t> minimumQuantityMilli;
  std::optional<std::int64_t> maximumQuantityMilli;
  // Receipt-line unit price in minor units, inclusive; the currency is not compared.
  std::optional<Money> minimumUnitPrice;
  std::optional<Money> maximumUnitPrice;
  // With kilogram, a line without a unit and a fractional quantity also fits.
  std::set<PackageUnit> quantityUnits;
  // Counted as filterWeekday; values outside 0...6 are ignored, and none or
  // all seven remaining restrict nothing.
  std::set<std::int64_t> weekdays;
  std::optional<LineCoverage> lineCoverage;
  std::optional<RecurrenceKind> recurrence;
  // Not a clause: the payees regarded as recurring, read only with `recurrence`.
  std::set<Uuid> recurrentPayeeIDs;
  std::optional<TransactionTextMatch> text;
  // Not a clause: a listing returns at most this many, newest first.
  std::optional<std::int64_t> limit;

  static constexpr std::int64_t kMaximumClauseCount = 18;

  // The whole month, nothing else.
  static TransactionFilter ofMonth(const YearMonth& month);
  // From `from` through `through`, both bounds present, nothing else.
  static TransactionFilter fromThrough(const CalendarDate& from, const CalendarDate& through);

  // Sets no clause; `recurrentPayeeIDs` and `limit` play no part.
  bool isEmpty() const;
  // 0...18; the included and excluded sets of one kind, and the two bounds
  // of one measure, count as one clause each.
  std::int64_t activeClauseCount() const;
  DateRange dateRange(const CalendarDate& today) const { return dates.range(today); }
  // The one included account when nothing else but the window is set.
  std::optional<Uuid> plainAccountID() const;

  // The weekdays that restrict, or nothing when the clause restricts nothing.
  std::optional<std::set<std::int64_t>> restrictingWeekdays() const;
  // Whether `flows` restricts (it is neither empty nor all five).
  bool restrictsFlows() const;

  friend bool operator==(const TransactionFilter&, const TransactionFilter&) = default;
};

// What matching reads of one transaction besides the transaction itself.
struct FilterSubject {
  LedgerTransaction transaction;
  bool isDeleted = false;
  std::set<Uuid> tagIDs;
  // The commitment the transaction was recorded from.
  std::optional<Uuid> scheduleID;
  std::vector<ReceiptLineItem> lines;
  // The transaction's own searchable text; a line's is its raw text.
  std::string searchableText;
};

struct FilterContext {
  CalendarDate today;
  CategoryKinds categoryKinds;
};

// Over the account-side entries in `currency`, the larger of the total of the
// negative amounts (taken positive) and the total of the positive ones;
// absent when there is no account-side entry in that currency.
std::optional<__int128> transactionAmount(const LedgerTransaction& transaction,
                                          const CurrencyCode& currency);

// Line total × 1000 ÷ quantity in thousandths, half to even; absent for a
// quantity of zero.
std::optional<__int128> unitPriceMinorUnits(const ReceiptLineItem& line);

bool matches(const TransactionTextMatch& match, const FilterSubject& subject,
             const CalendarDate& today);
bool matches(const TransactionFilter& filter, const FilterSubject& subject,
             const FilterContext& context);

}  // namespace coffer

template <>
struct std::hash<coffer::TransactionFilter> {
  std::size_t operator()(const coffer::TransactionFilter& f) const noexcept;
};
