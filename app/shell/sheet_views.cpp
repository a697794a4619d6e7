/*
 * Keeps one view builder per sheet kind, looks it up when a sheet is built, and translates the
 * kinds of CategorySheet into SheetKind.
 */
#include "app/shell/sheet_views.h"

#include <utility>

namespace coffer {

void SheetViews::add(SheetKind kind, SheetViewBuilder builder) {
  builders_[kind] = std::move(builder);
}

QWidget* SheetViews::build(const HostedSheet& sheet) const {
  auto found = builders_.find(sheet.kind);
  // The second test catches a kind registered with an empty std::function, which would throw
  // std::bad_function_call if called.
  if (found == builders_.end() || !found->second) return nullptr;
  return found->second(sheet);
}

SheetKind sheetKindOf(const CategorySheet& sheet) {
  switch (sheet.kind) {
    case CategorySheet::Kind::product:
      return SheetKind::product;
    case CategorySheet::Kind::categories:
      return SheetKind::categoryList;
    case CategorySheet::Kind::payees:
      return SheetKind::payeeList;
    case CategorySheet::Kind::products:
      return SheetKind::productList;
    case CategorySheet::Kind::tags:
      return SheetKind::tagList;
    case CategorySheet::Kind::rules:
      return SheetKind::ruleList;
    case CategorySheet::Kind::commitments:
      return SheetKind::commitments;
    case CategorySheet::Kind::rates:
      return SheetKind::rates;
    case CategorySheet::Kind::settings:
      return SheetKind::settings;
  }
  // Reached only by a value that matches no case above.
  return SheetKind::categoryList;
}

}  // namespace coffer
