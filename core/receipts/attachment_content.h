// What an attachment file is, judged from its bytes, and the form of the
// names the attachment store makes up. Pure; never throws.
#pragma once

#include <optional>
#include <string_view>

#include "core/receipts/attachment.h"

namespace coffer::AttachmentContent {

// JPEG (FF D8 FF), PNG (its 8-byte signature), PDF ("%PDF") or HEIC (an ISO
// media "ftyp" box at byte 4 with brand heic, heix, hevc, hevx, mif1 or
// msf1), tested in that order on the first bytes; nothing else.
std::optional<AttachmentFileType> fileType(std::string_view bytes);

// 36 characters of lower-case canonical UUID text, ".", and "jpg", "png",
// "heic" or "pdf": the names of TransactionAttachment::newFileName.
bool isGeneratedFileName(std::string_view name);

}  // namespace coffer::AttachmentContent
