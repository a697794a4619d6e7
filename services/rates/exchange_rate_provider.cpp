/*
 * Downloads a CSV sheet of rates against the euro, parses it, then repeats the request narrowed to
 * the extra source and merges in that source's own currencies. download() does the HTTP work for
 * both requests and turns transport failures and unusable replies into RateProviderError.
 * latestSheet() lets that error through for the main sheet and absorbs it for an extra one.
 */
#include "services/rates/exchange_rate_provider.h"

#include <optional>

#include "core/support/unicode_text.h"

namespace coffer {

const std::vector<FrankfurterRateProvider::ExtraProvider>&
FrankfurterRateProvider::extraProviders() {
  static const std::vector<ExtraProvider> rows = {{"BCC", {CurrencyCode("CUP")}}};
  return rows;
}

std::shared_ptr<HttpClient> FrankfurterRateProvider::defaultSession() {
  HttpClientOptions options;
  options.timeout = timeout;
  options.maxBodyBytes = ReferenceRateSheet::maximumBytes;
  return std::make_shared<CurlHttpClient>(options);
}

std::string FrankfurterRateProvider::endpoint() const {
  return baseAddress_ + "/v2/rates.csv?base=EUR";
}

std::string FrankfurterRateProvider::download(const std::string& address) const {
  HttpResponse response;
  try {
    response = session_->get(address);
  } catch (const HttpError& e) {
    // A reply that arrived but could not be understood is kept apart from every other HttpError,
    // which counts as no answer.
    if (e.is<HttpError::MalformedReply>())
      throw RateProviderError(RateProviderError::MalformedResponse{});
    throw RateProviderError(RateProviderError::Unreachable{});
  }
  if (response.status != 200) throw RateProviderError(RateProviderError::MalformedResponse{});
  // The session is passed in and may carry another limit, so the size is checked here as well as
  // the flag; a body of exactly maximumBytes passes.
  if (response.bodyTooLarge || response.body.size() > ReferenceRateSheet::maximumBytes)
    throw RateProviderError(RateProviderError::ResponseTooLarge{});
  if (!text::isValidUtf8(response.body))
    throw RateProviderError(RateProviderError::MalformedResponse{});
  // A member of a local is not moved implicitly, so without std::move the body would be copied.
  return std::move(response.body);
}

ReferenceRateSheet FrankfurterRateProvider::latestSheet() {
  ReferenceRateSheet sheet = ReferenceRateSheet::parse(download(endpoint()), CurrencyCode::eur());
  for (const ExtraProvider& extra : extraProviders()) {
    // Stays empty when the download or the parse throws RateProviderError, and merging() is then
    // given no second sheet.
    std::optional<ReferenceRateSheet> second;
    try {
      // endpoint() already holds the "?", so the provider joins with "&": the query becomes
      // base=EUR&providers=BCC.
      second = ReferenceRateSheet::parse(download(endpoint() + "&providers=" + extra.code),
                                         CurrencyCode::eur());
    } catch (const RateProviderError&) {
      // The extra currencies then stay unquoted.
    }
    sheet = sheet.merging(second, extra.currencies);
  }
  return sheet;
}

std::shared_ptr<ExchangeRateProvider> referenceRateProvider() {
  return std::make_shared<FrankfurterRateProvider>(FrankfurterRateProvider::defaultSession());
}

}  // namespace coffer
