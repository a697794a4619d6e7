// The app model's reads and writes of a receipt intake's shop step, kept
// out of CofferStore's own header: the kinds remembered for a shop's
// printed lines and one declined suggestion.
#pragma once

#include <QFuture>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/model/coffer_store.h"
#include "core/categories/suggestion_key.h"
#include "core/receipts/receipt.h"
#include "core/support/uuid.h"
#include "platform/receipt_text_recognizer.h"
#include "services/receipts/receipt_pages.h"
#include "services/receipts/side_by_side.h"

namespace coffer {

// The printed texts remembered for the payee with their kinds, or the
// read's error (the caller logs it). Without a space, none are remembered.
QFuture<ReadResult<std::map<std::string, ReceiptLineKind>>> rememberedReceiptKinds(
    CofferStore& store, Uuid payeeID);

// Records the key among the declined suggestions (once: an equal key is
// left alone); a failure goes to reportWriteFailure. Nothing without a
// space.
QFuture<void> declineSuggestion(CofferStore& store, SuggestionKey key);

// One page picture read on the store's pool, or what the recognizer threw
// (the caller logs it).
QFuture<ReadResult<ReceiptPages::Reading>> readReceiptPage(
    CofferStore& store, std::shared_ptr<ReceiptTextRecognizer> recognizer,
    std::vector<std::uint8_t> page, CurrencyCode currency);

// One receipt of a page showing several side by side, read alone on the
// store's pool (ReceiptPages::readSide), or what was thrown.
QFuture<ReadResult<ReceiptPages::Reading>> readReceiptPageSide(
    CofferStore& store, std::shared_ptr<ReceiptTextRecognizer> recognizer,
    std::vector<std::uint8_t> page, ReceiptSides::Side side, CurrencyCode currency);

// The page pictures of a chosen receipt file, read on the store's pool: a
// file whose extension is "pdf" in any case gives its first pages drawn as
// PNG (pdfPageImages, at most eight); any other file its bytes as one page,
// unexamined. A file that cannot be read or a PDF that does not open gives
// none.
QFuture<std::vector<std::vector<std::uint8_t>>> receiptFilePages(CofferStore& store,
                                                                 std::filesystem::path file);

}  // namespace coffer
