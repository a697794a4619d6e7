/*
 * Checks, compares and serialises the tax treatment of categories, converts its rates to and from
 * text, and lists what in a period needs a look. The review has two entrances: one walks single
 * entries and works out the marks itself, the other takes sums and marks prepared by the caller.
 * Both add up income of categories without a profile and finish in the same helper, so their
 * issues come in the same order. Nothing is kept between calls.
 */
#include "core/taxes/tax.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "core/money/amount_text.h"
#include "core/support/checked_int.h"
#include "core/support/json_support.h"

namespace coffer {

namespace {

// Rates are in hundredths of a percent: 2100 is 21 %, and the top value 9999 is 99.99 %, so a full
// 100 % is refused.
bool isRate(std::int64_t basisPoints) { return basisPoints >= 0 && basisPoints <= 9999; }

}  // namespace

// Reports the first problem only, and both rates give the same error. The deductible share is in
// whole percent, unlike the rates, and may reach 100.
std::optional<TaxError> TaxProfile::validationError() const {
  if (deductiblePercent < 0 || deductiblePercent > 100)
    return TaxError(TaxError::PercentOutOfRange{});
  if (!isRate(vatRate)) return TaxError(TaxError::RateOutOfRange{});
  if (!isRate(withholdingRate)) return TaxError(TaxError::RateOutOfRange{});
  return std::nullopt;
}

// No profile and a left-out profile count as the same treatment, and two left-out profiles match
// whatever their numbers say. The category is not compared.
bool TaxProfile::sameTreatment(const std::optional<TaxProfile>& other) const {
  if (!other) return isLeftOut();
  if (isLeftOut()) return other->isLeftOut();
  if (other->isLeftOut()) return false;
  return deductiblePercent == other->deductiblePercent && vatRate == other->vatRate &&
         withholdingRate == other->withholdingRate;
}

nlohmann::json TaxProfile::toJson() const {
  return {{"categoryID", categoryID.toJson()},
          {"deductiblePercent", deductiblePercent},
          {"vatRate", vatRate},
          {"withholdingRate", withholdingRate}};
}

TaxProfile TaxProfile::fromJson(const nlohmann::json& j) {
  // The values fill the members by position, and three of them are plain integers, so swapping two
  // would still compile. Ranges are left to validationError.
  return {json::required<Uuid>(j, "categoryID"),
          json::required<std::int64_t>(j, "deductiblePercent"),
          json::required<std::int64_t>(j, "vatRate"),
          json::required<std::int64_t>(j, "withholdingRate")};
}

std::optional<std::int64_t> parsePercentage(std::string_view text, char decimalSeparator) {
  return parseScaledDecimal(text, 2, decimalSeparator);
}

// Trailing zeros of the fraction are dropped but a leading one is kept: 2100 gives "21", 2150
// "21.5" and 2105 "21.05" with a point as separator. The magnitude is negated as unsigned because
// the lowest int64 has no positive counterpart.
std::string formatPercentage(std::int64_t basisPoints, char decimalSeparator) {
  // Callers pass validated rates; a negative value keeps its sign in front.
  std::uint64_t magnitude = basisPoints < 0 ? 0 - static_cast<std::uint64_t>(basisPoints)
                                            : static_cast<std::uint64_t>(basisPoints);
  std::string text = basisPoints < 0 ? "-" : "";
  text += std::to_string(magnitude / 100);
  std::uint64_t fraction = magnitude % 100;
  if (fraction != 0) {
    text += decimalSeparator;
    text += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
  }
  return text;
}

namespace TaxReview {

// gcc 12 at -O2 warns, wrongly, that moving an issue reads the unset sets of
// the variant's other alternatives.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
std::vector<Uuid> countedCategories(const std::vector<TaxProfile>& profiles) {
  std::unordered_set<Uuid> seen;
  std::vector<Uuid> counted;
  for (const auto& profile : profiles) {
    // The insert must come first: it records the category even when its profile is left out, so
    // the first profile of a category decides and a later duplicate cannot bring it back. The
    // result keeps the order of the profiles.
    if (seen.insert(profile.categoryID).second && !profile.isLeftOut())
      counted.push_back(profile.categoryID);
  }
  return counted;
}

namespace {

// The issues of a period from its uncounted income (by category, in the
// review currency) and the marks of its counted entries.
std::vector<TaxReviewIssue> issuesOf(const std::map<Uuid, __int128>& uncounted,
                                     TaxReviewMarks marks, const CurrencyCode& currency) {
  std::vector<TaxReviewIssue> issues;
  // The totals are kept in 128 bits; an issue's amount saturates at the
  // int64 bounds, which no real ledger reaches.
  std::vector<std::pair<Uuid, __int128>> positive;
  for (const auto& [category, total] : uncounted) {
    // A category whose income nets to zero or less, say 500 received and 500 returned, raises no
    // issue.
    if (total > 0) positive.emplace_back(category, total);
  }
  // Largest first; equal totals by descending UUID text (UUIDs order as their
  // texts do).
  std::sort(positive.begin(), positive.end(), [](const auto& a, const auto& b) {
    // Categories are unique map keys, so this tie-break settles every pair and the same data
    // always lists in the same order.
    if (a.second != b.second) return a.second > b.second;
    return a.first > b.first;
  });
  for (const auto& [category, total] : positive) {
    issues.push_back(
        {TaxReviewIssue::IncomeNotCounted{category, Money(saturatedInt64(total), currency)}});
  }
  if (marks.undocumented > 0) {
    issues.push_back({TaxReviewIssue::IncomeWithoutDocument{
        marks.undocumented, std::move(marks.undocumentedCategories)}});
  }
  if (marks.pending > 0) {
    issues.push_back({TaxReviewIssue::Pending{marks.pending, std::move(marks.pendingCategories)}});
  }
  for (const auto& other : marks.otherCurrencies)
    issues.push_back({TaxReviewIssue::OtherCurrency{other}});
  return issues;
}

}  // namespace

std::vector<TaxReviewIssue> build(const std::vector<TaxableEntry>& entries,
                                  const std::vector<TaxProfile>& profiles,
                                  const CurrencyCode& currency) {
  std::unordered_map<Uuid, const TaxProfile*> byCategory;
  // The first profile of a category wins, as in countedCategories. The map points into `profiles`,
  // which stays untouched during the call.
  for (const auto& profile : profiles) byCategory.try_emplace(profile.categoryID, &profile);

  // Income in categories without a profile, in the review currency only.
  std::map<Uuid, __int128> uncounted;
  for (const auto& entry : entries) {
    // A left-out profile is still a profile: its category was decided on, so its income is not
    // reported as uncounted.
    if (!entry.isIncome || byCategory.contains(entry.categoryID)) continue;
    if (entry.amount.currency != currency) continue;
    uncounted[entry.categoryID] += entry.amount.minorUnits;
  }

  // Sets of transactions, not counters, because one transaction can have several entries: three
  // pending entries of one transaction in two categories count as one pending transaction and name
  // both categories.
  std::unordered_set<Uuid> undocumentedTransactions;
  std::unordered_set<Uuid> pendingTransactions;
  TaxReviewMarks marks;
  for (const auto& entry : entries) {
    auto found = byCategory.find(entry.categoryID);
    if (found == byCategory.end() || found->second->isLeftOut()) continue;
    // Only positive income asks for a document; zero amounts and reversals do not.
    if (entry.isIncome && !entry.hasAttachment && entry.amount.minorUnits > 0) {
      undocumentedTransactions.insert(entry.transactionID);
      marks.undocumentedCategories.insert(entry.categoryID);
    }
    if (entry.status == TransactionStatus::pending) {
      pendingTransactions.insert(entry.transactionID);
      marks.pendingCategories.insert(entry.categoryID);
    }
    // A zero amount in another currency changes no total, so it is not worth an issue.
    if (entry.amount.minorUnits != 0 && entry.amount.currency != currency)
      marks.otherCurrencies.insert(entry.amount.currency);
  }
  marks.undocumented = static_cast<std::int64_t>(undocumentedTransactions.size());
  marks.pending = static_cast<std::int64_t>(pendingTransactions.size());
  return issuesOf(uncounted, std::move(marks), currency);
}

// Does the work of `build` from sums: several totals of one category add up, and only those in the
// review currency count. The marks pass through as given, so the caller must already have dropped
// entries of left-out or unprofiled categories for both ways to agree.
std::vector<TaxReviewIssue> fromSums(const std::vector<TaxableTotal>& totals, TaxReviewMarks marks,
                                     const std::vector<TaxProfile>& profiles,
                                     const CurrencyCode& currency) {
  std::unordered_set<Uuid> profiled;
  for (const auto& profile : profiles) profiled.insert(profile.categoryID);
  std::map<Uuid, __int128> uncounted;
  for (const auto& total : totals) {
    if (!total.isIncome || profiled.contains(total.categoryID)) continue;
    if (total.amount.currency != currency) continue;
    uncounted[total.categoryID] += total.amount.minorUnits;
  }
  return issuesOf(uncounted, std::move(marks), currency);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace TaxReview

}  // namespace coffer
