#include "app/model/coffer_store_internal.h"
#include "app/model/receipt_intake_reads.h"
#include "db/repositories/sql_receipt_repository.h"
#include "services/receipts/product_backfill.h"

namespace coffer {

using store_internal::Attempt;
using store_internal::inBackground;
using store_internal::ready;
using store_internal::readyVoid;
using store_internal::reported;
using store_internal::reportedDone;
using store_internal::reportedOrNone;

QFuture<void> CofferStore::attachReceiptPapers(std::vector<PaperClaim> claims) {
  if (!environment_ || claims.empty()) return readyVoid();
  // One write per claim; each failure is kept to be reported in turn.
  return inBackground(
             *this,
             [receipts = environment_->receiptPapers, claims = std::move(claims)]() mutable {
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
      .then(this, [this](Attempt<std::vector<std::exception_ptr>> outcome) {
        if (outcome.error) reportWriteFailure(outcome.error);
        if (!outcome.value) return;
        for (const auto& failure : *outcome.value) reportWriteFailure(failure);
      });
}

QFuture<ReadResult<std::shared_ptr<ReceiptCatalogue>>> CofferStore::receiptCatalogue() {
  using Catalogue = std::shared_ptr<ReceiptCatalogue>;
  if (!environment_) return ready<ReadResult<Catalogue>>(std::make_shared<ReceiptCatalogue>());
  return inBackground(*this,
                      [products = environment_->products, suggestions = environment_->suggestions] {
                        auto catalogue = std::make_shared<ReceiptCatalogue>();
                        catalogue->products = products->products();
                        catalogue->aliases = products->aliases();
                        catalogue->declined = suggestions->declinedSuggestions();
                        catalogue->matcher = ProductMatcher(catalogue->products, catalogue->aliases,
                                                            catalogue->declined);
                        return catalogue;
                      })
      .then(this, [](Attempt<Catalogue> outcome) -> ReadResult<Catalogue> {
        if (outcome.error) return outcome.error;
        return std::move(*outcome.value);
      });
}

QFuture<std::int64_t> CofferStore::backfillProductLinks() {
  if (!environment_) return ready(std::int64_t{0});
  return reportedOrNone(
             *this, [database = environment_->database] { return ProductBackfill::run(database); })
      .then([](std::optional<std::int64_t> linked) { return linked.value_or(0); });
}

QFuture<bool> CofferStore::saveProduct(Product product) {
  if (!environment_) return ready(false);
  return reportedDone(
      *this, [products = environment_->products, product] { products->saveProduct(product); });
}

QFuture<std::optional<ProductUsage>> CofferStore::productUsage(Uuid productID) {
  if (!environment_) return ready(std::optional<ProductUsage>());
  return reportedOrNone(
      *this, [products = environment_->products, productID] { return products->usage(productID); });
}

QFuture<bool> CofferStore::deleteProduct(Uuid productID, std::optional<Uuid> replacementID) {
  if (!environment_) return ready(false);
  return reportedDone(*this, [products = environment_->products, productID, replacementID] {
    products->deleteProduct(productID, replacementID);
  });
}

QFuture<ReadResult<std::map<std::string, ReceiptLineKind>>> rememberedReceiptKinds(
    CofferStore& store, Uuid payeeID) {
  using Kinds = std::map<std::string, ReceiptLineKind>;
  if (!store.environment()) return ready<ReadResult<Kinds>>(Kinds{});
  return inBackground(store, [kinds = store.environment()->receiptKinds,
                              payeeID] { return kinds->kindAliases(payeeID); })
      .then(&store, [](Attempt<Kinds> outcome) -> ReadResult<Kinds> {
        if (outcome.error) return outcome.error;
        return std::move(*outcome.value);
      });
}

QFuture<void> declineSuggestion(CofferStore& store, SuggestionKey key) {
  if (!store.environment()) return readyVoid();
  return reported(store, [suggestions = store.environment()->suggestions, key = std::move(key)] {
    suggestions->decline(key);
  });
}

QFuture<ReadResult<ReceiptPages::Reading>> readReceiptPage(
    CofferStore& store, std::shared_ptr<ReceiptTextRecognizer> recognizer,
    std::vector<std::uint8_t> page, CurrencyCode currency) {
  return inBackground(store,
                      [recognizer = std::move(recognizer), page = std::move(page),
                       currency = std::move(currency)] {
                        return ReceiptPages::readPicture(*recognizer, page, currency);
                      })
      .then(&store,
            [](Attempt<ReceiptPages::Reading> outcome) -> ReadResult<ReceiptPages::Reading> {
              if (outcome.error) return outcome.error;
              return std::move(*outcome.value);
            });
}

}  // namespace coffer
