// The files of one filing period's summary for a tax adviser: a PDF of the
// figures and a CSV of the transactions behind them, written on demand into
// a private folder of their own in the private temporary folder. The folder
// goes with the last holder of the value; one a crash leaves behind is an
// export folder the next start removes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "services/importexport/plain_pdf.h"
#include "services/reports/tax_report.h"

namespace coffer {

// What the summary of months `firstMonth` through `lastMonth` of `year` is
// made of: the PDF's lines, the CSV's headings, both in the interface
// language, and the files' name without its extension.
struct TaxSummaryRequest {
  std::int64_t year = 0;
  std::int64_t firstMonth = 1;
  std::int64_t lastMonth = 12;
  std::string baseName;
  std::vector<PlainPDF::Line> lines;
  TaxReport::Headings headings;
};

class TaxSummaryFiles {
 public:
  TaxSummaryFiles(std::filesystem::path folder, std::filesystem::path pdf,
                  std::filesystem::path csv) noexcept;
  // Removes the folder with both files.
  ~TaxSummaryFiles();
  TaxSummaryFiles(const TaxSummaryFiles&) = delete;
  TaxSummaryFiles& operator=(const TaxSummaryFiles&) = delete;

  const std::filesystem::path& folder() const noexcept { return folder_; }
  // The PDF, then the CSV.
  std::vector<std::filesystem::path> files() const { return {pdf_, csv_}; }

  // `baseName` as one file name: a path separator or a control character
  // becomes a hyphen, an empty name or a dot name a plain word.
  static std::string fileStem(const std::string& baseName);

 private:
  std::filesystem::path folder_;
  std::filesystem::path pdf_;
  std::filesystem::path csv_;
};

}  // namespace coffer
