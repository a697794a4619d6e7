// Receipt intakes for the intake model's tests: staged lines, papers and
// products made in one call, the fields a model told, and the fixtures of
// products in memory and of shops over a real encrypted space.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/receipts/receipt_intake_model.h"
#include "app/tests/support/store_fixture.h"

namespace coffer::testing::intake {

using Model = ReceiptIntakeModel;
using Observed = ReceiptIntakeModel::Observed;
using Phase = ReceiptIntakeModel::Phase;
using Part = StagedReceiptLine::Part;
using coffer::testing::StoreSpace;
using coffer::testing::waitFor;

inline const CurrencyCode eur = CurrencyCode::eur();

// Amounts are in cents: euros(150) is 1.50 euro.
inline Money euros(std::int64_t minor) { return Money(minor, eur); }

// Each part gets a fresh id. Quantities are in thousandths, so the default is one unit; unit price
// and unit stay empty until a test sets them.
inline Part part(std::string text, std::int64_t minor, std::int64_t quantity = 1000) {
  return Part{.id = Uuid::random(),
              .rawText = std::move(text),
              .quantityMilli = quantity,
              .unitPrice = std::nullopt,
              .lineTotal = euros(minor),
              .quantityUnit = std::nullopt};
}

// Makes a line with a single part. Tests that need more parts, a product or a unit price change
// the returned value before staging it.
inline StagedReceiptLine line(std::string text, std::int64_t minor,
                              std::optional<Uuid> category = std::nullopt,
                              ReceiptLineKind kind = ReceiptLineKind::product) {
  StagedReceiptLine made;
  made.kind = kind;
  made.parts.push_back(part(std::move(text), minor));
  made.categoryID = category;
  return made;
}

// An empty `stated` stands for a paper that printed no total. Uncertain fields, unread rows and
// the printed currency keep their defaults for a test to fill in.
inline StagedPaper paper(std::vector<StagedReceiptLine> lines, std::optional<std::int64_t> stated,
                         std::optional<Uuid> payee = std::nullopt) {
  StagedPaper made;
  made.id = Uuid::random();
  made.payeeID = payee;
  made.lines = std::move(lines);
  if (stated) made.statedTotal = euros(*stated);
  return made;
}

inline Product product(std::string name) {
  Product made;
  made.id = Uuid::random();
  made.name = std::move(name);
  return made;
}

// Every field named by `changed`, in order.
struct Changes {
  // The lambda holds `this` and stays connected as long as the model lives. The recorder therefore
  // has to outlive the model's last change, and a copy of it would record nothing.
  explicit Changes(Model& model) {
    QObject::connect(&model, &Model::changed, [this](Observed field) { seen.push_back(field); });
  }
  std::vector<Observed> seen;
};

// Turns amounts into plain pairs so that a test can compare ids, cents and order in one
// expectation. The currency is dropped.
inline std::vector<std::pair<Uuid, std::int64_t>> minor(
    const std::vector<Model::CategoryAmount>& list) {
  std::vector<std::pair<Uuid, std::int64_t>> found;
  for (const auto& entry : list) found.emplace_back(entry.categoryID, entry.amount.minorUnits);
  return found;
}

// The model with three products and a matcher set by hand; no store is involved.
class IntakeProducts : public ::testing::Test {
 protected:
  void SetUp() override {
    model.setProducts({milk, bread, oatMilk});
    // The matcher is built from model.products(), so the products must be set first. Its two other
    // arguments are empty, so it starts with nothing but the products themselves.
    model.setMatcher(ProductMatcher(model.products(), {}, {}));
  }
  // The indexes are not checked, and the reference points into the model's own papers, so read it
  // before the next call that changes them.
  const StagedReceiptLine& lineAt(std::size_t paper, std::size_t index) {
    return model.papers()[paper].lines[index];
  }

  Product milk = product("Milk");
  Product bread = product("Whole Bread");
  Product oatMilk = product("Oat milk drink");
  // An id alone, with no payee saved under it.
  Uuid shop = Uuid::random();
  Model model{eur};
};

// A stored line of that text remembered as an adjustment.
inline ReceiptLineItem adjustmentItem(std::string text) {
  // The ids are random and name no record made here; the text and the kind are what a test steers
  // by.
  return ReceiptLineItem{.id = Uuid::random(),
                         .transactionID = Uuid::random(),
                         .receiptID = std::nullopt,
                         .productID = std::nullopt,
                         .categoryID = Uuid::random(),
                         .rawText = std::move(text),
                         .quantityMilli = 1000,
                         .quantityUnit = std::nullopt,
                         .unitPrice = std::nullopt,
                         .lineTotal = euros(10),
                         .kind = ReceiptLineKind::adjustment};
}

// A proposal with a merchant and no lines. It is only returned; staging it is up to the caller.
inline ReceiptProposal printed(std::optional<std::string> merchant) {
  ReceiptProposal proposal;
  proposal.merchant = std::move(merchant);
  return proposal;
}

// A model next to a real store with one saved payee, for tests in which a printed merchant meets
// stored shops.
class IntakeShop : public ::testing::Test {
 protected:
  // SetUp saves the payee but does not call reload(), so a test chooses when the store reads it.
  void SetUp() override { s.environment.payees->save(corner); }
  // The store's loaded payees, aliases and declines, read again.
  void reload() { waitFor(s.store.loadReferenceData(s.environment)); }
  // Stages one proposal in the model. Each text becomes a product line of one unit at 1.00 euro,
  // so two texts give lines worth 2.00 euro together.
  void stagePrinted(std::optional<std::string> merchant, std::vector<std::string> texts = {}) {
    ReceiptProposal proposal;
    proposal.merchant = std::move(merchant);
    for (auto& text : texts)
      proposal.lines.emplace_back(std::move(text), 1000, std::nullopt, euros(100),
                                  ReceiptLineKind::product);
    model.stage({proposal}, {});
  }
  // Asks the environment's payees directly and not the store's loaded ones, so it shows what was
  // written without a reload().
  std::vector<PayeeAlias> aliasesOf(const Uuid& payee) {
    std::vector<PayeeAlias> found;
    for (const auto& alias : s.environment.payees->aliases())
      if (alias.payeeID == payee) found.push_back(alias);
    return found;
  }
  // The name must match exactly, and of several payees with the same name the first one listed is
  // returned.
  std::optional<Uuid> payeeNamed(const std::string& name) {
    for (const auto& payee : s.environment.payees->payees())
      if (payee.name == name) return payee.id;
    return std::nullopt;
  }

  StoreSpace s;
  Payee corner{Uuid::random(), "Corner Market", std::nullopt};
  Model model{eur};
};

}  // namespace coffer::testing::intake
