// The stream of ledger changes over a space's database: one signal after
// every commit of its writer that changed a row of an observed table.
#pragma once

#include <array>
#include <functional>
#include <string_view>
#include <utility>

#include "core/ledger/ledger_observer.h"
#include "db/access/app_database.h"

namespace coffer {

class SqlLedgerObserver final : public LedgerObserver {
 public:
  // The tables whose changes the app reloads for. Settings, saved views,
  // search history, statement imports, bank links, sync bookkeeping and the
  // search indexes are left out.
  static const std::array<std::string_view, 32> observedTables;

  explicit SqlLedgerObserver(AppDatabase database) : database(std::move(database)) {}

  // Observation starts before this returns. When an observed table is
  // missing from the schema, or the schema cannot be read, the stream ends
  // with that failure (a CofferDBError), never as an orderly end.
  [[nodiscard]] LedgerChangeStream changes() override;
  // The same stream, each observed table that a commit changed handed to
  // `changed` (on the writing thread, which it must not block) before that
  // commit's signal is sent.
  using TableSink = std::function<void(std::string_view table)>;
  [[nodiscard]] LedgerChangeStream changes(TableSink changed);

 private:
  AppDatabase database;
};

}  // namespace coffer
