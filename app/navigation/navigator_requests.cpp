/*
 * Derives the text identity that tells one list sheet from another.
 */
#include "app/navigation/navigator_requests.h"

namespace coffer {

std::string CategorySheet::id() const {
  switch (kind) {
    case Kind::product:
      // Product sheets differ by their UUID; one without an id gets the bare "product-" rather
      // than failing.
      return "product-" + (productID ? productID->uuidString() : std::string());
    case Kind::categories:
      return "categories";
    case Kind::payees:
      return "payees";
    case Kind::products:
      return "products";
    case Kind::tags:
      return "tags";
    case Kind::rules:
      return "rules";
    case Kind::commitments:
      return "commitments";
    case Kind::rates:
      return "rates";
    case Kind::settings:
      return "settings";
  }
  return "categories";
}

}  // namespace coffer
