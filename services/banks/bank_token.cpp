/*
 * Builds the signed bearer token sent with bank requests. makeJWT() writes the header and claims
 * as the signing input, sign() has the bank key sign those exact bytes, and joinSignature()
 * appends the result. makeBankTokenProvider() wraps this in a function that looks up the
 * identifier and the time anew for each token.
 */
#include "services/banks/bank_token.h"

#include <openssl/evp.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/accounts/bank_connection.h"
#include "core/support/unicode_text.h"
#include "core/support/uuid.h"

namespace coffer {
namespace {

// A view, not a copy: the text must outlive the span.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::string BankToken::makeJWT(std::string_view kid, Timestamp now) {
  // The fraction is cut off towards zero.
  const auto issued =
      std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  // A time of 1000.9 seconds gives "iat" 1000 and "exp" 4600. Both are written below as JSON
  // numbers, without quotes.
  const auto expires = issued + lifetime.count();
  // The JSON is put together by hand with no escaping, so a quote or backslash in `kid` would
  // break the header.
  std::string header = R"({"typ":"JWT","alg":"RS256","kid":")";
  header += kid;
  header += R"("})";
  std::string claims = R"({"iss":")";
  claims += issuer;
  claims += R"(","aud":")";
  claims += audience;
  claims += R"(","iat":)" + std::to_string(issued) + R"(,"exp":)" + std::to_string(expires) + "}";
  return base64URL(bytesOf(header)) + "." + base64URL(bytesOf(claims));
}

std::string BankToken::base64URL(std::span<const std::uint8_t> bytes) {
  // Whole groups of three bytes per call, so no call but the last pads.
  constexpr std::size_t chunk = 3 * 16384;
  std::string out;
  // Four characters for each started group of three bytes: 4 bytes need 8, of which 2 are padding
  // and are removed later. Empty input skips the loop and gives an empty string.
  out.reserve(4 * ((bytes.size() + 2) / 3));
  for (std::size_t start = 0; start < bytes.size(); start += chunk) {
    const auto part = bytes.subspan(start, std::min(chunk, bytes.size() - start));
    // The extra byte is for the terminating NUL that EVP_EncodeBlock writes; the returned length
    // leaves it out, so it does not reach `out`.
    std::string encoded(4 * ((part.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                       part.data(), static_cast<int>(part.size()));
    out.append(encoded.data(), static_cast<std::size_t>(length));
  }
  while (!out.empty() && out.back() == '=') out.pop_back();
  for (char& c : out) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  return out;
}

std::string BankToken::joinSignature(std::string_view signingInput,
                                     std::span<const std::uint8_t> signature) {
  std::string token(signingInput);
  token += '.';
  token += base64URL(signature);
  return token;
}

std::string BankToken::sign(std::string_view kid, Timestamp now, SecretStore& store,
                            const BankKey::Location& location) {
  const std::string input = makeJWT(kid, now);
  // The signature covers the encoded text, so the same `input` must go into the token unchanged.
  const std::vector<std::uint8_t> signature = BankKey::sign(store, bytesOf(input), location);
  return joinSignature(input, signature);
}

bool isApplicationID(std::string_view text) { return Uuid::parse(text::trimmed(text)).has_value(); }

BankTokenProvider makeBankTokenProvider(std::function<std::optional<std::string>()> applicationID,
                                        SecretStore& store, std::function<Timestamp()> now,
                                        BankKey::Location location) {
  // The functions and the location are moved into the closure, while `store` is held by reference.
  return [applicationID = std::move(applicationID), &store, now = std::move(now),
          location = std::move(location)] {
    std::optional<std::string> kid = applicationID();
    // Checked before the clock and the key store are used.
    if (!kid) throw BankConnectionError(BankConnectionError::NoApplication{});
    return BankToken::sign(*kid, now(), store, location);
  };
}

}  // namespace coffer
