// The example ledger in a real encrypted space, and questions asked of it
// as the program resolves them, on a fixed day.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/assistant/question_resolving.h"
#include "db/tests/support/test_space.h"
#include "services/assistant/assistant_catalogue_loader.h"
#include "services/demo/example_ledger.h"

namespace coffer::question_cases {

struct ExampleLedgerSpace {
  static constexpr CalendarDate today{2026, 9, 29};

  ExampleLedgerSpace(bool spanish, std::uint8_t seed) : space{seed} {
    ExampleLedger::seed(space.database, spanish, CurrencyCode::eur(), today);
    catalogue = AssistantCatalogueLoader::load(space.database);
  }
  AssistantOutcome ask(const std::string& question,
                       const std::vector<AssistantPin>& pins = {}) const {
    return resolveQuestion({}, question, std::nullopt, catalogue, pins, CurrencyCode::eur(), today);
  }

  testing::TestSpace space;
  AssistantCatalogue catalogue;
};

}  // namespace coffer::question_cases
