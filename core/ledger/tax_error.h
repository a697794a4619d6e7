// The errors of the whole tax domain. They sit with the ledger, below the tax
// vocabulary, because the ledger's validation throws one.
#pragma once

#include "core/support/error.h"
#include "core/support/uuid.h"

namespace coffer {

struct TaxErrorCases {
  struct NotAnEverydayCategory {
    static constexpr const char* description = "not an everyday category";
    Uuid category;
    bool operator==(const NotAnEverydayCategory&) const = default;
  };
  struct PercentOutOfRange {
    static constexpr const char* description = "percent out of range";
    bool operator==(const PercentOutOfRange&) const = default;
  };
  // A rate in hundredths of a percent outside 0...9999.
  struct RateOutOfRange {
    static constexpr const char* description = "rate out of range";
    bool operator==(const RateOutOfRange&) const = default;
  };
  struct DueDayOutOfRange {
    static constexpr const char* description = "due day out of range";
    bool operator==(const DueDayOutOfRange&) const = default;
  };
  struct NegativePayment {
    static constexpr const char* description = "negative payment";
    bool operator==(const NegativePayment&) const = default;
  };
};

class TaxError final
    : public CaseError<TaxErrorCases::NotAnEverydayCategory, TaxErrorCases::PercentOutOfRange,
                       TaxErrorCases::RateOutOfRange, TaxErrorCases::DueDayOutOfRange,
                       TaxErrorCases::NegativePayment>,
      public TaxErrorCases {
 public:
  using CaseError::CaseError;
};

}  // namespace coffer
