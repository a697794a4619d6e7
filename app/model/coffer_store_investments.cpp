#include "app/model/coffer_store_internal.h"
#include "core/support/interface_texts.h"

namespace coffer {

using store_internal::ready;
using store_internal::readyVoid;
using store_internal::reportedDone;
using store_internal::reportedOrNone;

namespace {

// The name a valuation category is made with when a revaluation needs one,
// in the interface language of the moment the write is asked for.
std::string valuationCategoryName() { return localizedInAppLanguage("Market change"); }

}  // namespace

QFuture<std::optional<InvestmentData>> CofferStore::investmentData() {
  if (!environment_) return ready(std::optional<InvestmentData>());
  return reportedOrNone(
      *this, [investments = environment_->investments]() mutable { return investments.load(); });
}

QFuture<bool> CofferStore::saveSecurity(Security security) {
  if (!environment_) return ready(false);
  return reportedDone(
      *this, [investments = environment_->investments, security = std::move(security)]() mutable {
        investments.saveSecurity(security);
      });
}

QFuture<void> CofferStore::deleteSecurity(Uuid securityID) {
  if (!environment_) return readyVoid();
  return reportedDone(*this,
                      [investments = environment_->investments, securityID,
                       name = valuationCategoryName()]() mutable {
                        investments.deleteSecurity(securityID, name);
                      })
      .then([](bool) {});
}

QFuture<bool> CofferStore::saveTrade(Trade trade) {
  if (!environment_) return ready(false);
  return reportedDone(
      *this, [investments = environment_->investments, trade = std::move(trade),
              name = valuationCategoryName()]() mutable { investments.saveTrade(trade, name); });
}

QFuture<bool> CofferStore::deleteTrade(Uuid tradeID) {
  if (!environment_) return ready(false);
  return reportedDone(*this, [investments = environment_->investments, tradeID,
                              name = valuationCategoryName()]() mutable {
    investments.deleteTrade(tradeID, name);
  });
}

QFuture<bool> CofferStore::savePrice(SecurityPrice price) {
  if (!environment_) return ready(false);
  return reportedDone(
      *this, [investments = environment_->investments, price = std::move(price),
              name = valuationCategoryName()]() mutable { investments.savePrice(price, name); });
}

QFuture<bool> CofferStore::savePrices(std::vector<SecurityPrice> prices) {
  if (!environment_) return ready(false);
  return reportedDone(
      *this, [investments = environment_->investments, prices = std::move(prices),
              name = valuationCategoryName()]() mutable { investments.savePrices(prices, name); });
}

QFuture<void> CofferStore::deletePrice(Uuid priceID) {
  if (!environment_) return readyVoid();
  return reportedDone(
             *this,
             [investments = environment_->investments, priceID,
              name = valuationCategoryName()]() mutable { investments.deletePrice(priceID, name); })
      .then([](bool) {});
}

}  // namespace coffer
