/*
 * Serves receipts and products: it attaches papers, loads the catalogue for matching, edits
 * products and their aliases, and turns files or pictures into readable pages. Calls check for an
 * environment where they need one, copy the repositories they use into a background job and return
 * a future. Failures take one of three roads: writes are reported through the store, catalogue,
 * kind and page reads hand the error back in their result, and the product screens' reads log it
 * and go on with an empty value.
 */
#include <cctype>
#include <fstream>
#include <iterator>

#include "app/model/coffer_store_internal.h"
#include "app/model/product_screen_reads.h"
#include "app/model/receipt_intake_reads.h"
#include "app/support/thread_handoff.h"
#include "app/support/while_alive.h"
#include "db/repositories/sql_receipt_repository.h"
#include "platform/pdf_page_images.h"
#include "services/receipts/product_backfill.h"

namespace coffer {

using store_internal::Attempt;
using store_internal::inBackground;
using store_internal::ready;
using store_internal::readyVoid;
using store_internal::reported;
using store_internal::reportedDone;
using store_internal::reportedOrNone;

QFuture<void> StoreReceipts::attachReceiptPapers(std::vector<PaperClaim> claims) {
  if (!store_.environment_ || claims.empty()) return readyVoid();
  // One write per claim; each failure is kept to be reported in turn.
  return inBackground(
             store_,
             [receipts = store_.environment_->receiptPapers, claims = std::move(claims)]() mutable {
               // The claims do not depend on each other. With three claims where the second
               // throws, the first and third are stored and this list holds one error.
               std::vector<std::exception_ptr> failures;
               for (const PaperClaim& claim : claims) {
                 try {
                   receipts.addReceipt(claim.paper, claim.lineIDs);
                 } catch (...) {
                   failures.push_back(std::current_exception());
                 }
               }
               return failures;
             })
      .then(uiThread(),
            whileAlive(&store_, [this](Attempt<std::vector<std::exception_ptr>> outcome) {
              // This error means the job as a whole failed, so there is no list to go through;
              // errors of single claims come in the value instead.
              if (outcome.error) store_.reportWriteFailure(outcome.error);
              if (!outcome.value) return;
              for (const auto& failure : *outcome.value) store_.reportWriteFailure(failure);
            }));
}

// With no environment the answer is an empty catalogue held as a value, not an error, so matching
// simply finds nothing.
QFuture<ReadResult<std::shared_ptr<ReceiptCatalogue>>> StoreReceipts::receiptCatalogue() {
  using Catalogue = std::shared_ptr<ReceiptCatalogue>;
  if (!store_.environment_)
    return ready<ReadResult<Catalogue>>(std::make_shared<ReceiptCatalogue>());
  return inBackground(store_,
                      [products = store_.environment_->products,
                       suggestions = store_.environment_->suggestions] {
                        auto catalogue = std::make_shared<ReceiptCatalogue>();
                        catalogue->products = products->products();
                        catalogue->aliases = products->aliases();
                        catalogue->declined = suggestions->declinedSuggestions();
                        catalogue->matcher = ProductMatcher(catalogue->products, catalogue->aliases,
                                                            catalogue->declined);
                        return catalogue;
                      })
      .then(uiThread(),
            whileAlive(&store_, [](Attempt<Catalogue> outcome) -> ReadResult<Catalogue> {
              if (outcome.error) return outcome.error;
              // Reached only without an error, when the value is present and can be taken out.
              return std::move(*outcome.value);
            }));
}

// Folds the optional count into a plain one: 0 stands for nothing linked, for no environment and
// for a failed run alike. Call linkPastItemsToProducts directly where the difference matters.
QFuture<std::int64_t> StoreReceipts::backfillProductLinks() {
  return linkPastItemsToProducts(store_).then(
      [](std::optional<std::int64_t> linked) { return linked.value_or(0); });
}

QFuture<bool> StoreReceipts::saveProduct(Product product) {
  if (!store_.environment_) return ready(false);
  return reportedDone(store_, [products = store_.environment_->products, product] {
    products->saveProduct(product);
  });
}

QFuture<std::optional<ProductUsage>> StoreReceipts::productUsage(Uuid productID) {
  if (!store_.environment_) return ready(std::optional<ProductUsage>());
  return reportedOrNone(store_, [products = store_.environment_->products, productID] {
    return products->usage(productID);
  });
}

// The optional replacement is passed on untouched, so the repository alone decides what its
// absence means.
QFuture<bool> StoreReceipts::deleteProduct(Uuid productID, std::optional<Uuid> replacementID) {
  if (!store_.environment_) return ready(false);
  return reportedDone(store_, [products = store_.environment_->products, productID, replacementID] {
    products->deleteProduct(productID, replacementID);
  });
}

namespace {

// The read's value, or an empty one with its failure logged.
template <class Read>
auto orEmpty(Read read) -> std::invoke_result_t<Read&> {
  try {
    return read();
  } catch (...) {
    store_internal::logReadFailure(std::current_exception());
    return {};
  }
}

}  // namespace

// The two reads fail separately: if the summaries cannot be read, the products are still listed.
// An empty optional therefore means there was no environment, not that a read failed.
QFuture<std::optional<ProductListing>> productListing(CofferStore& store) {
  if (!store.environment()) return ready(std::optional<ProductListing>());
  return onPool(store.pool(),
                [products = store.environment()->products, reports = store.environment()->reports] {
                  ProductListing listing;
                  listing.products = orEmpty([&] { return products->products(); });
                  listing.summaries = orEmpty([&] { return reports->productSummaries(); });
                  return std::optional<ProductListing>(std::move(listing));
                });
}

QFuture<std::optional<ProductDetailReading>> productDetail(CofferStore& store, Uuid productID) {
  if (!store.environment()) return ready(std::optional<ProductDetailReading>());
  return onPool(store.pool(), [products = store.environment()->products,
                               reports = store.environment()->reports, productID] {
    ProductDetailReading reading;
    // All aliases are read and those of other products dropped. The loop owns the temporary list
    // for its whole run, so the matching ones can be moved out of it instead of copied.
    for (ProductAlias& alias : orEmpty([&] { return products->aliases(); })) {
      if (alias.productID == productID) reading.printedNames.push_back(std::move(alias));
    }
    reading.points = orEmpty([&] { return reports->pricePoints(productID); });
    return std::optional<ProductDetailReading>(std::move(reading));
  });
}

// The count is absent when there is no environment, which sets it apart from a run that linked 0
// items.
QFuture<std::optional<std::int64_t>> linkPastItemsToProducts(CofferStore& store) {
  if (!store.environment()) return ready(std::optional<std::int64_t>());
  return reportedOrNone(
      store, [database = store.environment()->database] { return ProductBackfill::run(database); });
}

QFuture<bool> saveProductAlias(CofferStore& store, ProductAlias alias) {
  if (!store.environment()) return ready(false);
  return reportedDone(store, [products = store.environment()->products, alias = std::move(alias)] {
    products->saveAlias(alias);
  });
}

QFuture<bool> forgetProductAlias(CofferStore& store, Uuid aliasID) {
  if (!store.environment()) return ready(false);
  return reportedDone(store, [products = store.environment()->products, aliasID] {
    products->deleteAlias(aliasID);
  });
}

// With no environment the answer is an empty map held as a value. A failed read holds the error
// instead, so the caller can tell nothing remembered from nothing readable.
QFuture<ReadResult<std::map<std::string, ReceiptLineKind>>> rememberedReceiptKinds(
    CofferStore& store, Uuid payeeID) {
  using Kinds = std::map<std::string, ReceiptLineKind>;
  if (!store.environment()) return ready<ReadResult<Kinds>>(Kinds{});
  return inBackground(store, [kinds = store.environment()->receiptKinds,
                              payeeID] { return kinds->kindAliases(payeeID); })
      .then(uiThread(), whileAlive(&store, [](Attempt<Kinds> outcome) -> ReadResult<Kinds> {
              if (outcome.error) return outcome.error;
              return std::move(*outcome.value);
            }));
}

QFuture<void> declineSuggestion(CofferStore& store, SuggestionKey key) {
  if (!store.environment()) return readyVoid();
  return reported(store, [suggestions = store.environment()->suggestions, key = std::move(key)] {
    suggestions->decline(key);
  });
}

namespace {

// A page read on the store's pool, its reading handed to the interface thread.
template <typename Read>
QFuture<ReadResult<ReceiptPages::Reading>> pageReading(CofferStore& store, Read read) {
  // The read must own what it uses, because it runs after the calling function has returned.
  return inBackground(store, std::move(read))
      .then(uiThread(),
            whileAlive(
                &store,
                [](Attempt<ReceiptPages::Reading> outcome) -> ReadResult<ReceiptPages::Reading> {
                  if (outcome.error) return outcome.error;
                  return std::move(*outcome.value);
                }));
}

}  // namespace

// The page bytes are moved into the job and the recognizer is shared with it, so the caller may
// let go of both at once. The recognizer must not be null.
QFuture<ReadResult<ReceiptPages::Reading>> readReceiptPage(
    CofferStore& store, std::shared_ptr<ReceiptTextRecognizer> recognizer,
    std::vector<std::uint8_t> page, CurrencyCode currency) {
  return pageReading(store, [recognizer = std::move(recognizer), page = std::move(page),
                             currency = std::move(currency)] {
    return ReceiptPages::readPicture(*recognizer, page, currency);
  });
}

// Works as readReceiptPage does, but passes one side on to the reading.
QFuture<ReadResult<ReceiptPages::Reading>> readReceiptPageSide(
    CofferStore& store, std::shared_ptr<ReceiptTextRecognizer> recognizer,
    std::vector<std::uint8_t> page, ReceiptSides::Side side, CurrencyCode currency) {
  return pageReading(store, [recognizer = std::move(recognizer), page = std::move(page), side,
                             currency = std::move(currency)] {
    return ReceiptPages::readSide(*recognizer, page, side, currency);
  });
}

namespace {

// Larger files are no receipt page: refused before they are read whole.
constexpr std::uintmax_t kReceiptFileMostBytes = 64u * 1024u * 1024u;

// Gives one entry per page, or none when the file is missing, empty, too large or unreadable. The
// limit is 67,108,864 bytes, and a file of exactly that size is still read.
std::vector<std::vector<std::uint8_t>> receiptFilePagesNow(const std::filesystem::path& file) {
  std::error_code error;
  // With an error code passed in, a missing or unreachable file is noted there instead of thrown,
  // and the test below catches it.
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size == 0 || size > kReceiptFileMostBytes) return {};
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // Asks for exactly the measured size. If the file has shrunk since, the read falls short, the
  // stream turns false and no half page is returned.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
    return {};
  std::string extension = file.extension().string();
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127. A name ending in ".PDF" is compared as ".pdf".
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The extension alone decides: any other file becomes a single page with its bytes unchanged,
  // whatever it contains.
  if (extension != ".pdf") return {std::move(bytes)};
  try {
    return pdfPageImages(bytes, pdfPageImagesMax);
  } catch (const PdfError&) {
    // A document that cannot be turned into images gives no pages. Other exceptions leave this
    // function and are caught by the background job.
    return {};
  }
}

}  // namespace

QFuture<std::vector<std::vector<std::uint8_t>>> receiptFilePages(CofferStore& store,
                                                                 std::filesystem::path file) {
  return inBackground(store, [file = std::move(file)] { return receiptFilePagesNow(file); })
      .then(uiThread(),
            whileAlive(&store, [](Attempt<std::vector<std::vector<std::uint8_t>>> outcome) {
              // An unexpected error ends as an empty list too, so the caller has one case to
              // handle: no pages.
              if (outcome.error) return std::vector<std::vector<std::uint8_t>>{};
              return std::move(*outcome.value);
            }));
}

}  // namespace coffer
