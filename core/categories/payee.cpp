/*
 * Turns payees and their aliases into JSON objects and back, leaving the handling of required and
 * optional keys to the shared JSON helpers.
 */
#include "core/categories/payee.h"

#include "core/support/json_support.h"

namespace coffer {

nlohmann::json Payee::toJson() const {
  nlohmann::json j = {{"id", id}, {"name", name}};
  json::putOptional(j, "defaultCategoryID", defaultCategoryID);
  return j;
}

Payee Payee::fromJson(const nlohmann::json& j) {
  // The braces fill the members by position, so the values must stay in the order in which the
  // struct declares them.
  return {json::required<Uuid>(j, "id"), json::required<std::string>(j, "name"),
          json::optional<Uuid>(j, "defaultCategoryID")};
}

nlohmann::json PayeeAlias::toJson() const {
  return {{"id", id}, {"rawText", rawText}, {"payeeID", payeeID}};
}

PayeeAlias PayeeAlias::fromJson(const nlohmann::json& j) {
  return {json::required<Uuid>(j, "id"), json::required<std::string>(j, "rawText"),
          json::required<Uuid>(j, "payeeID")};
}

}  // namespace coffer
