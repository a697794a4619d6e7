// The app model's area of what transactions are filed under: categories
// (live and archived, with their names, symbols, colours, the most used and
// the investment valuation ones), payees with their aliases and names, the
// suggestions the user declined, and tags.
#pragma once

#include <QObject>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/model/store_area.h"
#include "core/categories/category.h"
#include "core/categories/payee.h"
#include "core/categories/suggestion_key.h"
#include "core/categories/tag.h"
#include "core/support/uuid.h"

namespace coffer {

enum class CategoriesChange {
  categories,
  archivedCategories,
  categoryNames,
  categorySymbols,
  categoryColorIndex,
  mostUsedCategoryIDs,
  valuationCategoryIDs,
  payees,
  payeeAliases,
  payeeNames,
  declinedSuggestions,
  tags,
};

class CategoriesArea final : public QObject {
  Q_OBJECT

 public:
  using Change = CategoriesChange;
  using NameMap = std::unordered_map<Uuid, std::string>;
  using IndexMap = std::unordered_map<Uuid, std::int64_t>;
  using KeySet = std::unordered_set<SuggestionKey>;

  COFFER_AREA_FIELD(std::vector<Category>, categories, setCategories)
  COFFER_AREA_FIELD(std::vector<Category>, archivedCategories, setArchivedCategories)
  COFFER_AREA_FIELD(NameMap, categoryNames, setCategoryNames)
  COFFER_AREA_FIELD(NameMap, categorySymbols, setCategorySymbols)
  COFFER_AREA_FIELD(IndexMap, categoryColorIndex, setCategoryColorIndex)
  COFFER_AREA_FIELD(std::vector<Uuid>, mostUsedCategoryIDs, setMostUsedCategoryIDs)
  COFFER_AREA_FIELD(std::set<Uuid>, valuationCategoryIDs, setValuationCategoryIDs)
  COFFER_AREA_FIELD(std::vector<Payee>, payees, setPayees)
  COFFER_AREA_FIELD(std::vector<PayeeAlias>, payeeAliases, setPayeeAliases)
  COFFER_AREA_FIELD(NameMap, payeeNames, setPayeeNames)
  COFFER_AREA_FIELD(KeySet, declinedSuggestions, setDeclinedSuggestions)
  COFFER_AREA_FIELD(std::vector<Tag>, tags, setTags)

 signals:
  void changed(coffer::CategoriesChange change);
};

}  // namespace coffer
