// An answer body of the bank-data service, damaged any way: each strict
// reader either gives its record or refuses with a DecodingError, a record
// read means the body was one JSON object, and the failure mapping of the
// same body never throws and follows its fixed order.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "services/banks/bank_api.h"
#include "services/banks/bank_error.h"

namespace {

using namespace coffer;

using coffer::fuzzing::check;

template <class Read>
bool reads(Read read) {
  try {
    read();
    return true;
  } catch (const DecodingError&) {
    return false;
  }
}

bool isObject(std::string_view body) {
  try {
    return json::parse(body).is_object();
  } catch (const DecodingError&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t selector = data[0];
  std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
  bool read = false;
  switch (selector % 7) {
    case 0:
      read = reads([&] { BankAPI::Application::fromBody(body); });
      break;
    case 1:
      read = reads([&] {
        for (const auto& bank : BankAPI::InstitutionList::fromBody(body).aspsps)
          (void)bank.acceptsPersonal();
      });
      break;
    case 2:
      read = reads([&] { BankAPI::Authorization::fromBody(body); });
      break;
    case 3:
      read = reads([&] {
        for (const auto& account : BankAPI::Session::fromBody(body).accounts) {
          auto ending = account.numberEnding();
          check(!ending || !ending->empty());
        }
      });
      break;
    case 4:
      read = reads([&] { BankAPI::BalanceList::fromBody(body); });
      break;
    case 5:
      read = reads([&] {
        auto page = BankAPI::TransactionPage::fromBody(body);
        if (page.transactions)
          for (const auto& t : *page.transactions) check(t == t);
      });
      break;
    default:
      read = reads([&] { BankAPI::Refusal::fromBody(body); });
      break;
  }
  if (read) check(isObject(body));

  const std::int64_t status = 400 + selector;
  BankError mapped = mapBankFailure(status, body);
  check(mapBankFailure(429, body) == BankError(BankError::RateLimited{}));
  if (const auto* refused = mapped.get<BankError::Refused>()) {
    check(refused->status == status && status != 401 && status != 429);
    if (refused->code) check(BankAPI::Refusal::fromBody(body).error == refused->code);
  }
  return 0;
}
