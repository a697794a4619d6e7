// A refusal body of the control panel and a pasted sign-in link, damaged any
// way: the failure mapping never throws and gives a link error whenever the
// upper-cased head of the body names a link code; a code found in a text is
// 8–512 letters, digits, "-" and "_", and a code found by the marker rule is
// found again by the full search.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/support/unicode_text.h"
#include "fuzz/fuzz_check.h"
#include "services/banks/bank_panel.h"
#include "services/banks/bank_sign_up.h"

namespace {

using namespace coffer;

using coffer::fuzzing::check;

bool isCodeCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  if (data[0] % 2 == 0) {
    const std::int64_t status = 400 + data[1] % 200;
    const BankPanelFailure failure = mapPanelFailure(status, text);
    const std::string head = text::upperCased(text.substr(0, 2000));
    if (head.find("OOB_CODE") != std::string::npos) {
      const auto* panel = std::get_if<BankPanelError>(&failure);
      check(panel && panel->is<BankPanelError::Link>());
    }
    return 0;
  }
  const auto code = BankSignInLink::code(text);
  if (code) {
    check(code->size() >= 8 && code->size() <= 512);
    for (char c : *code) check(isCodeCharacter(c));
  }
  const std::string_view trimmed = text::trimmed(text);
  if (!trimmed.empty() && text::characterCount(trimmed) <= 2048) {
    if (auto direct = BankSignInLink::codeAfterMarker(trimmed)) check(code == direct);
  }
  return 0;
}
