#include <algorithm>

#include "app/model/coffer_store.h"

namespace coffer {

std::vector<Category> StoreReceipts::receiptCategoryOptions() const {
  std::vector<Category> options;
  for (const Category& category : store_.categories()) {
    if (category.kind == CategoryKind::expense && !category.isArchived) {
      options.push_back(category);
    }
  }
  // Names compare by their bytes: UTF-8 keeps code point order, so every
  // upper-case initial goes before every lower-case one.
  std::stable_sort(options.begin(), options.end(), [](const Category& a, const Category& b) {
    if (a.sortOrder != b.sortOrder) return a.sortOrder < b.sortOrder;
    return a.name < b.name;
  });
  return options;
}

}  // namespace coffer
