// The app model's tax reads and writes. Kept by CofferStore, which each
// operation runs through.
#pragma once

#include <QFuture>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/model/read_result.h"
#include "app/model/tax_summary_files.h"
#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/support/uuid.h"
#include "core/taxes/tax.h"
#include "core/taxes/tax_outlook.h"
#include "core/taxes/tax_rule.h"
#include "core/taxes/tax_summary.h"
#include "services/reports/tax_summary_loader.h"

namespace coffer {

class CofferStore;

class StoreTaxes {
 public:
  explicit StoreTaxes(CofferStore& store) noexcept : store_(store) {}
  StoreTaxes(const StoreTaxes&) = delete;
  StoreTaxes& operator=(const StoreTaxes&) = delete;

  QFuture<ReadResult<std::vector<TaxProfile>>> storedTaxProfiles();
  // Stored and inherited from parent categories.
  QFuture<ReadResult<std::vector<TaxProfile>>> taxProfiles();
  QFuture<bool> saveTaxProfile(TaxProfile profile);
  QFuture<void> deleteTaxProfile(Uuid categoryID);
  QFuture<ReadResult<std::optional<TaxRules>>> taxRules();
  QFuture<bool> saveTaxRules(TaxRules rules);
  // None forgets the period's payment.
  QFuture<bool> setTaxPayment(std::int64_t year, std::int64_t period, std::optional<Money> amount);
  // Assigns `amount` to the category's budget of `month`; true once stored.
  QFuture<bool> setAside(Money amount, Uuid categoryID, YearMonth month);
  // None without rules' year; a failed read gives its error, logged, and
  // raises no write-failure alert.
  QFuture<ReadResult<std::optional<TaxSummary>>> taxSummary(std::int64_t year);
  QFuture<ReadResult<std::optional<TaxOutlook>>> taxOutlook();
  // The year's summary and, when it is today's year, the outlook, from one
  // read that works the year out once; none without a space.
  QFuture<ReadResult<std::optional<TaxFigures>>> taxFigures(std::int64_t year);
  // Months `firstMonth` through `lastMonth` of `year`.
  QFuture<ReadResult<std::vector<TaxReviewIssue>>> taxReview(std::int64_t year,
                                                             std::int64_t firstMonth,
                                                             std::int64_t lastMonth);

  static constexpr const char* kLogCategory = "taxes";
  // Writes the PDF of the request's lines and the CSV of its months'
  // transactions, each a private file written whole, into a new export
  // folder. Null without an open space; a failure leaves no file behind,
  // is logged by its type and given as the error.
  QFuture<ReadResult<std::shared_ptr<const TaxSummaryFiles>>> writeTaxSummary(
      TaxSummaryRequest request);
  // Copies both files into `folder`, each replacing a file of its name
  // whole; true once both are there, false logged.
  QFuture<bool> saveTaxSummary(std::shared_ptr<const TaxSummaryFiles> files,
                               std::filesystem::path folder);

 private:
  CofferStore& store_;
};

}  // namespace coffer
