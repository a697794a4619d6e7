// Where published reference rates come from.
//
// The provider asks the reference-rate service for its CSV answer against the
// euro, then asks once more per extra source for the few currencies that only
// that source may quote, and merges the two. Only the main request's failures
// reach the caller; an extra request that fails just leaves its currencies
// unquoted.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/money/currency_code.h"
#include "core/money/reference_rate_sheet.h"
#include "platform/http_client.h"

namespace coffer {

class ExchangeRateProvider {
 public:
  virtual ~ExchangeRateProvider() = default;

  // Throws RateProviderError.
  virtual ReferenceRateSheet latestSheet() = 0;
};

class FrankfurterRateProvider final : public ExchangeRateProvider {
 public:
  struct ExtraProvider {
    std::string code;            // the service's provider code
    CurrencyCodeSet currencies;  // quoted only by this provider
  };

  // The setting's default: scheme and host in front of the path.
  static constexpr const char* defaultBaseAddress = "https://api.frankfurter.dev";
  static constexpr std::chrono::seconds timeout{15};

  // One row: the provider "BCC" alone quotes the Cuban peso.
  static const std::vector<ExtraProvider>& extraProviders();

  // A client that keeps nothing (no cookies, no cache), with the 15-second
  // time-out and the sheet's body cap.
  static std::shared_ptr<HttpClient> defaultSession();

  explicit FrankfurterRateProvider(std::shared_ptr<HttpClient> session,
                                   std::string baseAddress = defaultBaseAddress)
      : session_(std::move(session)), baseAddress_(std::move(baseAddress)) {}

  // The base address, "/v2/rates.csv" and the query "base=EUR".
  std::string endpoint() const;

  ReferenceRateSheet latestSheet() override;

  // The body of a 200 answer as UTF-8 text. Throws RateProviderError:
  // Unreachable without an answer, MalformedResponse for another status or a
  // body that is not UTF-8, ResponseTooLarge over the cap.
  std::string download(const std::string& address) const;

 private:
  std::shared_ptr<HttpClient> session_;
  std::string baseAddress_;
};

// Makes the provider of one download; tests point it at a server of their
// own.
using RateProviderMaker = std::function<std::shared_ptr<ExchangeRateProvider>()>;

// The reference-rate service over a session of its own.
std::shared_ptr<ExchangeRateProvider> referenceRateProvider();

}  // namespace coffer
