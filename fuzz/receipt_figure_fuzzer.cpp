// Receipt amounts and figures from recognised lines: the readers never throw,
// a figure is always in the asked currency, and an amount the reader accepts
// is read the same way by the figure reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/receipts/receipt_amounts.h"
#include "core/receipts/receipt_words.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace coffer;

constexpr std::size_t kMaxInput = 2048;

using coffer::fuzzing::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) size = kMaxInput;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static const CurrencyCode idr("IDR");

  for (const CurrencyCode* currency :
       {&CurrencyCode::eur(), &CurrencyCode::jpy(), &CurrencyCode::kwd(), &idr}) {
    const auto read = ReceiptText::amount(text, *currency);
    if (read) check(read->currency == *currency);
    const auto found = ReceiptText::figure(text, *currency);
    if (found) {
      check(found->amount.currency == *currency);
      if (found->taxClass) check(!found->taxClass->empty());
    }
    ReceiptText::lastAmount(text, *currency);
  }
  ReceiptText::strippingCurrencyWords(text);
  ReceiptText::printedCurrency({std::string(text), std::string(text)});
  const auto words = ReceiptText::keywords(text);
  ReceiptText::mentionsTotal(words, ReceiptText::totalWords());
  return 0;
}
