// Errors of investments.
#pragma once

#include "core/error.h"

namespace coffer {

struct InvestmentErrorCases {
  // The transaction or account changes only through the investments.
  struct OwnedByInvestments {
    static constexpr const char* description = "owned by investments";
    bool operator==(const OwnedByInvestments&) const = default;
  };
};

class InvestmentError final : public CaseError<InvestmentErrorCases::OwnedByInvestments>,
                              public InvestmentErrorCases {
 public:
  using CaseError::CaseError;
};

}  // namespace coffer
