/*
 * Loads and changes securities, trades and prices, and turns price sheets into plans. The changes
 * run on the store's pool and report their failures through the store. Most of them carry a
 * category name, looked up on the calling thread, for a revaluation that may need to make that
 * category. Reading a sheet takes two separate calls, readPriceSheetFile for the text and
 * priceSheetPlan for the plan; neither needs an environment, and both only log their errors.
 */
#include <fstream>
#include <iterator>
#include <system_error>

#include "app/model/coffer_store_internal.h"
#include "app/support/while_alive.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"
#include "services/importexport/statement_text.h"

namespace coffer {

using store_internal::Attempt;
using store_internal::inBackground;
using store_internal::ready;
using store_internal::readyVoid;
using store_internal::reportedDone;
using store_internal::reportedOrNone;

namespace {

// The name a valuation category is made with when a revaluation needs one,
// in the interface language of the moment the write is asked for.
std::string valuationCategoryName() { return localizedInAppLanguage("Market change"); }

// Gives none when the size cannot be read, the file is over the limit, or it cannot be opened.
// These cases do not throw, so the caller sees none without a log entry.
std::optional<std::string> priceSheetFileText(const std::filesystem::path& file) {
  std::error_code error;
  // This overload sets the error code where the other one would throw, so a missing file ends in
  // the check below.
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  // Asked before the file is opened, so an oversized one is never loaded into memory. A file of
  // exactly the limit still passes.
  if (error || size > StoreInvestments::kPriceSheetFileLimit) return std::nullopt;
  // Binary mode keeps line endings and other bytes as they are, leaving their reading to the
  // decoder.
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return statementtext::decoded(bytes);
}

}  // namespace

QFuture<std::optional<InvestmentData>> StoreInvestments::investmentData() {
  // An empty optional, not empty data: the caller can tell that nothing was loaded.
  if (!store_.environment_) return ready(std::optional<InvestmentData>());
  return reportedOrNone(store_, [investments = store_.environment_->investments]() mutable {
    return investments.load();
  });
}

QFuture<bool> StoreInvestments::saveSecurity(Security security) {
  if (!store_.environment_) return ready(false);
  // The one change here that takes no category name.
  return reportedDone(
      store_, [investments = store_.environment_->investments,
               security = std::move(security)]() mutable { investments.saveSecurity(security); });
}

QFuture<void> StoreInvestments::deleteSecurity(Uuid securityID) {
  if (!store_.environment_) return readyVoid();
  // The bool is dropped at the end because the caller wants no answer; a failure has been reported
  // by then.
  return reportedDone(store_,
                      [investments = store_.environment_->investments, securityID,
                       name = valuationCategoryName()]() mutable {
                        investments.deleteSecurity(securityID, name);
                      })
      .then([](bool) {});
}

QFuture<bool> StoreInvestments::saveTrade(Trade trade) {
  if (!store_.environment_) return ready(false);
  return reportedDone(
      store_, [investments = store_.environment_->investments, trade = std::move(trade),
               name = valuationCategoryName()]() mutable { investments.saveTrade(trade, name); });
}

QFuture<bool> StoreInvestments::deleteTrade(Uuid tradeID) {
  if (!store_.environment_) return ready(false);
  return reportedDone(store_, [investments = store_.environment_->investments, tradeID,
                               name = valuationCategoryName()]() mutable {
    // Uses the name captured when the deletion was asked for, even if the interface language
    // changes while the work waits for the pool.
    investments.deleteTrade(tradeID, name);
  });
}

QFuture<bool> StoreInvestments::savePrice(SecurityPrice price) {
  if (!store_.environment_) return ready(false);
  return reportedDone(
      store_, [investments = store_.environment_->investments, price = std::move(price),
               name = valuationCategoryName()]() mutable { investments.savePrice(price, name); });
}

QFuture<bool> StoreInvestments::savePrices(std::vector<SecurityPrice> prices) {
  if (!store_.environment_) return ready(false);
  // The whole list goes over in one call, so many prices give one answer and at most one report.
  return reportedDone(
      store_, [investments = store_.environment_->investments, prices = std::move(prices),
               name = valuationCategoryName()]() mutable { investments.savePrices(prices, name); });
}

QFuture<void> StoreInvestments::deletePrice(Uuid priceID) {
  if (!store_.environment_) return readyVoid();
  return reportedDone(
             store_,
             [investments = store_.environment_->investments, priceID,
              name = valuationCategoryName()]() mutable { investments.deletePrice(priceID, name); })
      .then([](bool) {});
}

QFuture<std::optional<PriceSheetPlan>> StoreInvestments::priceSheetPlan(
    std::string text, std::vector<Security> securities) {
  // The day and the decimal separator are read while the captures are built, so the pool works
  // with fixed values and never looks at the store.
  return inBackground(store_,
                      [text = std::move(text), securities = std::move(securities),
                       today = store_.today_, separator = interfaceDecimalSeparator()] {
                        return PriceSheetPlan::make(text, securities, today, separator);
                      })
      .then(
          uiThread(),
          whileAlive(&store_, [](Attempt<PriceSheetPlan> outcome) -> std::optional<PriceSheetPlan> {
            // After an error the value is empty, so the return below gives none without a branch
            // of its own.
            if (outcome.error) store_internal::logReadFailure(outcome.error);
            return std::move(outcome.value);
          }));
}

QFuture<std::optional<std::string>> StoreInvestments::readPriceSheetFile(
    std::filesystem::path file) {
  // The path is moved into the work, which therefore depends on nothing that the caller must keep
  // alive.
  return inBackground(store_, [file = std::move(file)] { return priceSheetFileText(file); })
      .then(
          uiThread(),
          whileAlive(&store_,
                     [](Attempt<std::optional<std::string>> outcome) -> std::optional<std::string> {
                       // Two optionals are nested here: the outer one is empty when the work
                       // threw, the inner one when the file was turned down. The error must be
                       // handled first, since the return below dereferences the outer one.
                       if (outcome.error) {
                         store_internal::logReadFailure(outcome.error);
                         return std::nullopt;
                       }
                       return std::move(*outcome.value);
                     }));
}

}  // namespace coffer
