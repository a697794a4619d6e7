// Attachment typing from the first bytes: never throws, a recognised type
// always rests on its signature, and the type never depends on bytes past
// the twelfth. Names of the generated form always pass the file-name rule.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/receipts/attachment.h"
#include "core/receipts/attachment_content.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace coffer;
using coffer::fuzzing::check;

constexpr std::size_t kMaxInput = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) size = kMaxInput;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const auto type = AttachmentContent::fileType(bytes);
  check(AttachmentContent::fileType(bytes.substr(0, 12)) == type);
  if (type == AttachmentFileType::jpeg) check(bytes.starts_with("\xFF\xD8\xFF"));
  if (type == AttachmentFileType::pdf) check(bytes.starts_with("%PDF"));
  if (type == AttachmentFileType::heic) check(bytes.size() >= 12 && bytes.substr(4, 4) == "ftyp");

  if (AttachmentContent::isGeneratedFileName(bytes)) {
    check(TransactionAttachment::isValidFileName(bytes));
    check(TransactionAttachment::fileType(bytes).has_value());
  }
  return 0;
}
