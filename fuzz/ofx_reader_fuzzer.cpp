// OFX and QFX statements, SGML or XML: reading either gives entries or throws ImportError, and
// planning what was read never throws.
#include <cstddef>
#include <cstdint>

#include "fuzz/statement_fuzzing.h"
#include "services/importexport/ofx_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return coffer::fuzzing::fuzzStatementFile(
      data, size, [](const std::string& text) { return coffer::OFXParser::parse(text); });
}
