// The first chunk a browser sends the sign-in link catcher, damaged any way:
// the request line is UTF-8 from the first 4,096 bytes with no line break,
// a target is taken only from a GET, and a caught target starts with "/",
// is at most 4,096 characters, holds a sign-in code and came with this
// catcher's own Host.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/banks/bank_link_request.h"
#include "core/support/unicode_text.h"
#include "fuzz/fuzz_check.h"
#include "services/banks/bank_sign_up.h"

using coffer::fuzzing::check;
namespace bank_link = coffer::bank_link;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const auto port = static_cast<std::uint16_t>(data[0] << 8 | data[1]);
  const std::string_view chunk(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string line = bank_link::requestLine(chunk);
  check(line.size() <= bank_link::kDecodedLimit);
  check(coffer::text::isValidUtf8(line));
  check(line.find("\r\n") == std::string::npos);
  const std::string target = bank_link::requestTarget(line);
  if (!target.empty()) check(line.starts_with("GET ") && line.find(target) != std::string::npos);
  check(target.find(' ') == std::string::npos);
  if (const auto caught = bank_link::caughtTarget(chunk, port)) {
    check(*caught == target);
    check(caught->starts_with("/") && caught->size() <= bank_link::kTargetLimit);
    check(coffer::BankSignInLink::code(*caught).has_value());
    check(bank_link::namesCatcherHost(chunk, port));
  }
  return 0;
}
