// What a read invoice would change on its transaction: count it on the
// invoice's date and use the invoice's VAT rate. Only what differs is
// offered; the offer also says which changes start ticked, checks the
// invoice's total against what the transaction paid and suggests a title.
// Pure; nothing fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_transaction.h"
#include "core/money/money.h"
#include "core/receipts/invoice_reader.h"
#include "core/support/hashing.h"

namespace coffer {

struct InvoiceOffer {
  // The reading the offer was made from.
  InvoiceReading reading;
  // The invoice date offered; absent when nothing would change.
  std::optional<CalendarDate> date;
  // The transaction's invoice date that `date` would replace.
  std::optional<CalendarDate> replacesDate;
  // Hundredths of a percent; absent when nothing would change.
  std::optional<std::int64_t> vatRate;
  // The transaction's rate that `vatRate` would replace.
  std::optional<std::int64_t> replacesVAT;
  // The transaction has no invoice date.
  bool takesDateByDefault = false;
  // The transaction has no rate and at most one category.
  bool takesVATByDefault = false;
  // What the transaction paid (see paid()).
  std::optional<Money> paid;
  // The invoice's total, in the paid currency, is not what was paid.
  bool totalDiffers = false;
  // The issuer, unless the transaction is an income.
  std::optional<std::string> suggestedTitle;

  InvoiceOffer(const InvoiceReading& reading, const LedgerTransaction& transaction);

  bool offersSomething() const { return date || vatRate; }

  struct Change {
    std::optional<CalendarDate> invoiceDate;
    std::optional<std::int64_t> vatRate;

    friend bool operator==(const Change&, const Change&) = default;
  };
  // The transaction's new invoice date and rate with the ticked parts taken;
  // absent when that changes neither.
  std::optional<Change> change(bool takesDate, bool takesVAT,
                               const LedgerTransaction& transaction) const;

  // The largest account leg (the first of equal ones) as a positive amount;
  // absent without account legs or when they mix currencies.
  static std::optional<Money> paidBy(const LedgerTransaction& transaction);

  friend bool operator==(const InvoiceOffer&, const InvoiceOffer&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::InvoiceOffer> {
  std::size_t operator()(const coffer::InvoiceOffer& o) const noexcept {
    std::size_t h = coffer::hashing::of(o.reading, o.date, o.replacesDate, o.vatRate, o.replacesVAT,
                                        o.takesDateByDefault);
    coffer::hashing::mix(
        h, coffer::hashing::of(o.takesVATByDefault, o.paid, o.totalDiffers, o.suggestedTitle));
    return h;
  }
};
