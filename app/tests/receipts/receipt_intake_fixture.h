// What the receipt intake's screen tests share: staged lines, papers,
// products and categories made in a line, and a recognizer that reads a
// page by its first byte.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/categories/category.h"
#include "core/receipts/product.h"
#include "core/receipts/staged_receipt.h"
#include "platform/receipt_text_recognizer.h"

namespace coffer::testing::intake {

inline Money euros(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

inline StagedReceiptLine::Part part(std::string text, std::int64_t minor,
                                    std::int64_t quantity = 1000,
                                    std::optional<PackageUnit> unit = std::nullopt) {
  return StagedReceiptLine::Part{.id = Uuid::random(),
                                 .rawText = std::move(text),
                                 .quantityMilli = quantity,
                                 .unitPrice = std::nullopt,
                                 .lineTotal = euros(minor),
                                 .quantityUnit = unit};
}

inline StagedReceiptLine line(std::string text, std::int64_t minor,
                              std::optional<Uuid> category = std::nullopt,
                              ReceiptLineKind kind = ReceiptLineKind::product) {
  StagedReceiptLine made;
  made.kind = kind;
  made.parts.push_back(part(std::move(text), minor));
  made.categoryID = category;
  return made;
}

inline StagedPaper paper(std::vector<StagedReceiptLine> lines,
                         std::optional<std::int64_t> stated = std::nullopt) {
  StagedPaper made;
  made.id = Uuid::random();
  made.lines = std::move(lines);
  if (stated) made.statedTotal = euros(*stated);
  return made;
}

inline Product product(std::string name) { return Product{.id = Uuid::random(), .name = name}; }

inline Category expense(std::string name, std::int64_t sortOrder,
                        std::optional<Uuid> parent = std::nullopt, bool archived = false) {
  return Category{.id = Uuid::random(),
                  .parentID = parent,
                  .name = std::move(name),
                  .kind = CategoryKind::expense,
                  .symbolName = "cart",
                  .sortOrder = sortOrder,
                  .isArchived = archived};
}

// Reads the lines set for a page's first byte; 'F' throws; any other page
// reads as nothing.
class PageRecognizer final : public ReceiptTextRecognizer {
 public:
  std::map<std::uint8_t, std::vector<RecognizedTextLine>> pages;

  std::vector<RecognizedTextLine> recognize(std::span<const std::uint8_t> image, int quarterTurns,
                                            Alternatives) override {
    if (quarterTurns != 0 || image.empty()) return {};
    std::lock_guard lock(mutex_);
    if (image.front() == 'F') throw std::length_error("page");
    const auto found = pages.find(image.front());
    return found == pages.end() ? std::vector<RecognizedTextLine>{} : found->second;
  }
  std::vector<RecognizedTextLine> reread(std::span<const std::uint8_t>, const std::vector<TextBox>&,
                                         int) override {
    return {};
  }
  ReceiptPageReading::TurnGuess detectTurn(std::span<const std::uint8_t>) override { return {}; }

 private:
  std::mutex mutex_;
};

// Receipt rows as recognised lines: each text on the left, its price (when
// given) on the right of the same row.
inline std::vector<RecognizedTextLine> rows(
    const std::vector<std::pair<std::string, std::string>>& list) {
  std::vector<RecognizedTextLine> lines;
  std::int64_t top = 50;
  for (const auto& [text, price] : list) {
    lines.push_back(RecognizedTextLine::withBox(text, {100, top, 300, 20}));
    if (!price.empty()) lines.push_back(RecognizedTextLine::withBox(price, {830, top, 70, 20}));
    top += 40;
  }
  return lines;
}

}  // namespace coffer::testing::intake
