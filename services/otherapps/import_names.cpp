/*
 * Finds or makes the category and payee that a row's texts stand for, comparing folded text so
 * that variants of one name meet in one record. learnKinds first settles from the rows whether a
 * category is income or spending. resolve then looks in what it resolved before, next in the
 * ledger, and only then makes a new one. New records gather in made, which the plan takes over at
 * the end, and answers are remembered so that a repeated text yields the same id.
 */
#include <algorithm>

#include "core/categories/category.h"
#include "core/support/checked_int.h"
#include "core/support/hashing.h"
#include "services/otherapps/import_state.h"
#include "services/otherapps/otherapps_internal.h"

namespace coffer {

using otherapps::cut;
using otherapps::foldedText;

namespace {

std::optional<std::string> foldedPresent(const std::optional<std::string>& s) {
  if (!s) return std::nullopt;
  auto f = foldedText(*s);
  if (f.empty()) return std::nullopt;
  return f;
}

}  // namespace

std::size_t AppImportCategories::KeyHash::operator()(const Key& key) const {
  return hashing::of(key.group, key.name);
}

// parents holds the ids that have children: existing skips those, while groupParent accepts only
// those.
AppImportCategories::AppImportCategories(std::vector<Category> ledgerCategories)
    : ledger(std::move(ledgerCategories)) {
  std::int64_t highest = 0;
  bool any = false;
  for (const auto& c : ledger) {
    if (c.parentID) parents.insert(*c.parentID);
    highest = any ? std::max(highest, c.sortOrder) : c.sortOrder;
    any = true;
  }
  order = any ? highest + 1 : 1;
}

// A group without a category stands as the category itself: Food alone gives the name food and no
// group, while Food with Groceries gives both.
std::optional<AppImportCategories::Key> AppImportCategories::key(const AppExportRow& row) {
  const auto group = foldedPresent(row.group);
  const auto category = foldedPresent(row.category);
  if (group && category) return Key{group, *category};
  if (group) return Key{std::nullopt, *group};
  if (category) return Key{std::nullopt, *category};
  return std::nullopt;
}

void AppImportCategories::learnKinds(const std::vector<ParsedRow>& rows) {
  struct Tally {
    std::int64_t sum = 0;
    std::int64_t income = 0;
    std::int64_t spending = 0;
  };
  std::unordered_map<Key, Tally, KeyHash> tallies;
  std::vector<Key> seen;
  for (const auto& parsed : rows) {
    auto k = key(parsed.row);
    if (!k) continue;
    auto [it, added] = tallies.try_emplace(*k);
    if (added) seen.push_back(*k);
    // A sum that would overflow keeps its last value, as only its sign is used.
    if (auto sum = checkedAdd(it->second.sum, parsed.amount.minorUnits)) it->second.sum = *sum;
    if (parsed.row.isIncome) ++(*parsed.row.isIncome ? it->second.income : it->second.spending);
  }
  for (const auto& k : seen) {
    const auto& t = tallies[k];
    // Rows that state their kind vote and the majority wins, so two for income against one for
    // spending is income. With no votes or a tie the sign of the sum decides, and zero counts as
    // spending.
    const bool votes = t.income + t.spending > 0 && t.income != t.spending;
    const bool income = votes ? t.income > t.spending : t.sum > 0;
    kinds[k] = income ? CategoryKind::income : CategoryKind::expense;
  }
}

Uuid AppImportCategories::resolve(const AppExportRow& row, std::int64_t amount,
                                  const AppImportOptions& options) {
  const auto k = key(row);
  // Rows without a group or category share the two fallback categories; a kind the row states goes
  // before the sign of its amount.
  if (!k) return row.isIncome.value_or(amount >= 0) ? options.otherIncome : options.otherSpending;
  if (auto found = resolved.find(*k); found != resolved.end()) return found->second;
  CategoryKind kind = amount >= 0 ? CategoryKind::income : CategoryKind::expense;
  if (auto learnt = kinds.find(*k); learnt != kinds.end()) kind = learnt->second;
  Uuid id;
  if (auto found = existing(k->group, k->name, kind)) {
    id = *found;
  } else {
    std::optional<Uuid> parent;
    if (k->group) parent = groupParent(*k->group, row, kind);
    id = make(foldedPresent(row.category) ? *row.category : row.group.value_or(k->name), parent,
              kind);
  }
  resolved[*k] = id;
  return id;
}

// Name and kind must match. With a group, a match under that parent wins over earlier ones;
// failing that, the first match is used wherever it sits.
std::optional<Uuid> AppImportCategories::existing(const std::optional<std::string>& group,
                                                  const std::string& name,
                                                  CategoryKind kind) const {
  std::optional<Uuid> first;
  for (const auto& c : ledger) {
    if (c.isArchived || c.kind != kind || parents.contains(c.id) || foldedText(c.name) != name)
      continue;
    if (!first) first = c.id;
    if (!group) break;
    if (!c.parentID) continue;
    const auto parent = std::find_if(ledger.begin(), ledger.end(),
                                     [&](const Category& p) { return p.id == *c.parentID; });
    if (parent != ledger.end() && foldedText(parent->name) == *group) return c.id;
  }
  return first;
}

std::optional<Uuid> AppImportCategories::groupParent(const std::string& foldedGroup,
                                                     const AppExportRow& row, CategoryKind kind) {
  const auto groupKey = std::string(toText(kind)) + "/" + foldedGroup;
  if (auto found = groups.find(groupKey); found != groups.end()) return found->second;
  bool candidates = false;
  for (const auto& c : ledger) {
    if (c.parentID || c.isArchived || c.kind != kind || foldedText(c.name) != foldedGroup) continue;
    candidates = true;
    if (parents.contains(c.id)) {
      groups[groupKey] = c.id;
      return c.id;
    }
  }
  // A ledger category of that name without children is not turned into a group; the new category
  // is then made at the top level.
  if (candidates) return std::nullopt;
  const auto id = make(row.group.value_or(foldedGroup), std::nullopt, kind);
  groups[groupKey] = id;
  return id;
}

Uuid AppImportCategories::make(const std::string& name, std::optional<Uuid> parent,
                               CategoryKind kind) {
  Category c;
  c.id = Uuid::timeOrdered();
  c.parentID = parent;
  c.name = cut(text::trimmed(name));
  c.kind = kind;
  // The second modulo keeps the index within 0 to 7 for negative orders too: -3 gives 5.
  c.colorIndex = ((order % 8) + 8) % 8;
  c.symbolName = "circle.fill";
  c.sortOrder = order;
  c.isArchived = false;
  c.rollsOver = true;
  ++order;
  made.push_back(c);
  return c.id;
}

AppImportPayees::AppImportPayees(const std::vector<Payee>& payees,
                                 const std::vector<PayeeAlias>& aliases) {
  // Names are entered after aliases, so a payee's own name beats an alias with the same folded
  // text.
  for (const auto& alias : aliases) known[foldedText(alias.rawText)] = alias.payeeID;
  for (const auto& payee : payees) known[foldedText(payee.name)] = payee.id;
}

Uuid AppImportPayees::resolve(const std::string& payeeText) {
  auto key = foldedText(payeeText);
  if (auto found = known.find(key); found != known.end()) return found->second;
  Payee payee{Uuid::timeOrdered(), std::string(text::trimmed(payeeText)), std::nullopt};
  known.emplace(std::move(key), payee.id);
  made.push_back(payee);
  return payee.id;
}

}  // namespace coffer
