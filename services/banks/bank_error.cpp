/*
 * Sorts an error answer into a BankError case by its status and the wording of its body. The
 * refusal's error and message are joined in upper case and searched for fragments, and the first
 * test that matches decides, so the order of the tests matters.
 */
#include "services/banks/bank_error.h"

#include <array>

#include "core/support/unicode_text.h"
#include "services/banks/bank_api.h"

namespace coffer {

BankError mapBankFailure(std::int64_t status, std::string_view body) {
  std::optional<BankAPI::Refusal> refusal;
  try {
    refusal = BankAPI::Refusal::fromBody(body);
  } catch (const DecodingError&) {
  }

  std::string words;
  if (refusal) {
    for (const auto* part : {&refusal->error, &refusal->message}) {
      if (!*part) continue;
      if (!words.empty()) words += ' ';
      words += text::upperCased(**part);
    }
  }
  auto mentions = [&words](const auto& list) {
    for (std::string_view word : list)
      if (words.find(word) != std::string::npos) return true;
    return false;
  };

  if (status == 429) return BankError::RateLimited{};
  static constexpr std::array<std::string_view, 3> signatureWords{"SIGNATURE", "JWT", "KID"};
  // Tested before the expiry words, so "JWT expired" is Signature, not Expired.
  if (mentions(signatureWords)) return BankError::Signature{};
  static constexpr std::array<std::string_view, 5> expiryWords{"SESSION", "EXPIRED", "REVOKED",
                                                               "CLOSED", "CONSENT"};
  if (mentions(expiryWords)) return BankError::Expired{};
  // Reached only when no word matched: a 401 saying "session closed" is already Expired.
  if (status == 401) return BankError::Signature{};
  return BankError::Refused{status, refusal ? refusal->error : std::nullopt};
}

}  // namespace coffer
