// The one error of the bank connection service, and the rule that turns an
// error answer of the bank-data service into one of its cases.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/support/error.h"

namespace coffer {

struct BankErrorCases {
  // An error answer that no other case describes.
  struct Refused {
    static constexpr const char* description = "the bank service refused the request";
    std::int64_t status = 0;          // the HTTP status
    std::optional<std::string> code;  // the refusal's `error` text, as received
    bool operator==(const Refused&) const = default;
  };
  // No usable answer: the transfer failed or the answer was not HTTP.
  struct Unreachable {
    static constexpr const char* description = "the bank service could not be reached";
    bool operator==(const Unreachable&) const = default;
  };
  // The service did not accept the request token.
  struct Signature {
    static constexpr const char* description = "the bank service did not accept the token";
    bool operator==(const Signature&) const = default;
  };
  // The bank session or the consent has ended; authorise the bank again.
  struct Expired {
    static constexpr const char* description = "the bank session or consent has ended";
    bool operator==(const Expired&) const = default;
  };
  struct RateLimited {
    static constexpr const char* description = "the bank service refuses more requests for now";
    bool operator==(const RateLimited&) const = default;
  };
  // An answer that does not read, an identifier unfit for a path, or an
  // address that cannot be formed.
  struct Unreadable {
    static constexpr const char* description = "unreadable bank service request or answer";
    bool operator==(const Unreadable&) const = default;
  };
};

class BankError final : public CaseError<BankErrorCases::Refused, BankErrorCases::Unreachable,
                                         BankErrorCases::Signature, BankErrorCases::Expired,
                                         BankErrorCases::RateLimited, BankErrorCases::Unreadable>,
                        public BankErrorCases {
 public:
  using CaseError::CaseError;
};

// The case for an answer with `status` outside 200–299 and this body. Never
// fails: a body that does not read as a refusal is ignored.
BankError mapBankFailure(std::int64_t status, std::string_view body);

}  // namespace coffer
