// The app model's investment reads and writes, and price sheets. Kept by
// CofferStore, which each operation runs through.
#pragma once

#include <QFuture>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/investments/investment.h"
#include "core/support/uuid.h"
#include "db/repositories/sql_investment_repository.h"
#include "services/importexport/price_sheet_plan.h"

namespace coffer {

class CofferStore;

class StoreInvestments {
 public:
  explicit StoreInvestments(CofferStore& store) noexcept : store_(store) {}
  StoreInvestments(const StoreInvestments&) = delete;
  StoreInvestments& operator=(const StoreInvestments&) = delete;

  // Each write that may change what an investment account is worth names
  // the valuation category it may have to make in the interface language.
  QFuture<std::optional<InvestmentData>> investmentData();
  QFuture<bool> saveSecurity(Security security);
  QFuture<void> deleteSecurity(Uuid securityID);
  QFuture<bool> saveTrade(Trade trade);
  QFuture<bool> deleteTrade(Uuid tradeID);
  QFuture<bool> savePrice(SecurityPrice price);
  QFuture<bool> savePrices(std::vector<SecurityPrice> prices);
  QFuture<void> deletePrice(Uuid priceID);
  // The plan of a price sheet's text against `securities`, dated by today
  // and read with the interface's decimal separator, worked out on the
  // pool; needs no space. None, the failure logged, when planning threw.
  QFuture<std::optional<PriceSheetPlan>> priceSheetPlan(std::string text,
                                                        std::vector<Security> securities);
  // The text of a chosen price-sheet file: UTF-8, else windows-1252; none
  // when it cannot be read or is larger than kPriceSheetFileLimit.
  static constexpr std::uintmax_t kPriceSheetFileLimit = 32u << 20;
  QFuture<std::optional<std::string>> readPriceSheetFile(std::filesystem::path file);

 private:
  CofferStore& store_;
};

}  // namespace coffer
