/*
 * Ties a folder holding a PDF and a CSV to the life of one object, and makes a free name usable as
 * a file name.
 */
#include "app/model/tax_summary_files.h"

#include <utility>

#include "platform/private_files.h"

namespace coffer {

TaxSummaryFiles::TaxSummaryFiles(std::filesystem::path folder, std::filesystem::path pdf,
                                 std::filesystem::path csv) noexcept
    : folder_(std::move(folder)), pdf_(std::move(pdf)), csv_(std::move(csv)) {}

TaxSummaryFiles::~TaxSummaryFiles() { private_files::removeTreeQuietly(folder_); }

std::string TaxSummaryFiles::fileStem(const std::string& baseName) {
  std::string stem = baseName;
  for (char& c : stem) {
    // Without the cast, UTF-8 bytes from 0x80 up would count as negative where char is signed and
    // turn into hyphens; "2024/Q1" becomes "2024-Q1".
    if (c == '/' || (static_cast<unsigned char>(c) < 0x20) || c == 0x7f) c = '-';
  }
  if (stem.empty() || stem == "." || stem == "..") stem = "Tallyfern";
  return stem;
}

}  // namespace coffer
