#include "app/model/transaction_detail_reads.h"

#include <QtConcurrent/QtConcurrent>
#include <exception>

#include "app/model/coffer_store.h"
#include "app/support/error_type_name.h"
#include "db/repositories/sql_investment_repository.h"
#include "db/repositories/sql_product_repository.h"
#include "platform/system_log.h"

namespace coffer {

QFuture<TransactionDetailReading> readTransactionDetail(CofferStore& store, Uuid transactionID) {
  if (!store.environment()) return QtFuture::makeReadyFuture(TransactionDetailReading{});
  const AppEnvironment& environment = *store.environment();
  return QtConcurrent::run(
      &store.pool(),
      [transactions = environment.transactions, lines = environment.receiptLines,
       attachments = environment.attachments, database = environment.database, transactionID] {
        TransactionDetailReading reading;
        reading.spaceOpen = true;
        try {
          reading.transaction = transactions->transaction(transactionID);
          if (!reading.transaction) {
            reading.missing = true;
            return reading;
          }
          reading.trade = database.writer().read([&](Connection& db) {
            return SqlInvestmentRepository::tradeOfTransaction(db, transactionID);
          });
          reading.lines = lines->lines(transactionID);
          reading.attachments = attachments->attachments(transactionID);
          std::vector<Uuid> named;
          for (const ReceiptLineItem& line : *reading.lines) {
            if (line.productID) named.push_back(*line.productID);
          }
          std::unordered_map<Uuid, Product> products;
          if (!named.empty()) {
            for (Product& product : database.writer().read([&](Connection& db) {
                   return SqlProductRepository::productsWithIDs(db, named);
                 })) {
              const Uuid id = product.id;
              products.emplace(id, std::move(product));
            }
          }
          reading.products = std::move(products);
        } catch (...) {
          reading.failure = errorTypeName(std::current_exception());
          SystemLog::write(SystemLog::Level::error, CofferStore::kLogCategory,
                           "transaction detail load failed: " + *reading.failure);
        }
        return reading;
      });
}

}  // namespace coffer
