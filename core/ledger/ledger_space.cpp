/*
 * Keeps an ordered list of spaces with the current one, and maps a space to its folder. The
 * constructor sets up two rules the other methods build on: the list is not empty, and the current
 * identifier is listed. add and rename refuse empty or clashing names, while upsert, include and
 * fromJson skip the clash check. fromJson ends in the constructor, so a stored list that breaks
 * either rule is repaired on reading.
 */
#include "core/ledger/ledger_space.h"

#include <algorithm>

#include "core/support/json_support.h"
#include "core/support/unicode_text.h"

namespace coffer {

const Uuid& LedgerSpace::defaultID() {
  static const Uuid id = *Uuid::parse("00000000-0000-4000-8000-000000000001");
  return id;
}

std::string LedgerSpace::relativeFolder(const Uuid& spaceID) {
  if (spaceID == defaultID()) return {};
  return "Spaces/" + spaceID.uuidString();
}

SpaceList::SpaceList(std::vector<LedgerSpace> spaces, Uuid current)
    : spaces_(std::move(spaces)), current_(current) {
  // Must come before the check of current_, which calls front() and so needs at least one space.
  if (spaces_.empty()) spaces_.push_back({LedgerSpace::defaultID(), std::nullopt});
  if (!isListed(current_)) current_ = spaces_.front().id;
}

const SpaceList& SpaceList::initial() {
  static const SpaceList list({}, LedgerSpace::defaultID());
  return list;
}

const LedgerSpace& SpaceList::currentSpace() const {
  for (const auto& space : spaces_) {
    if (space.id == current_) return space;
  }
  return spaces_.front();
}

bool SpaceList::isListed(const Uuid& id) const {
  return std::any_of(spaces_.begin(), spaces_.end(), [&](const auto& s) { return s.id == id; });
}

bool SpaceList::nameClashes(const std::string& trimmedName,
                            const std::optional<Uuid>& except) const {
  std::string folded = text::folded(trimmedName);
  return std::any_of(spaces_.begin(), spaces_.end(), [&](const LedgerSpace& s) {
    // Unnamed spaces clash with nothing. Leaving out the space being renamed lets it take a new
    // spelling of its own name.
    if (!s.name || (except && s.id == *except)) return false;
    return text::folded(*s.name) == folded;
  });
}

LedgerSpace SpaceList::add(std::string_view name) {
  std::string trimmed(text::trimmed(name));
  if (trimmed.empty()) throw Refusal(Refusal::EmptyName{});
  if (nameClashes(trimmed, std::nullopt)) throw Refusal(Refusal::NameTaken{});
  // The trimmed name is the one checked and stored. The new space does not become current; that
  // takes a select() with the returned identifier.
  LedgerSpace space{Uuid::timeOrdered(), trimmed};
  spaces_.push_back(space);
  return space;
}

void SpaceList::rename(const Uuid& id, std::string_view name) {
  auto it = std::find_if(spaces_.begin(), spaces_.end(), [&](const auto& s) { return s.id == id; });
  if (it == spaces_.end()) throw Refusal(Refusal::Unknown{});
  std::string trimmed(text::trimmed(name));
  if (trimmed.empty()) throw Refusal(Refusal::EmptyName{});
  if (nameClashes(trimmed, id)) throw Refusal(Refusal::NameTaken{});
  it->name = trimmed;
}

void SpaceList::remove(const Uuid& id) {
  if (spaces_.size() < 2) throw Refusal(Refusal::LastSpace{});
  auto matches =
      std::count_if(spaces_.begin(), spaces_.end(), [&](const auto& s) { return s.id == id; });
  if (matches == 0) throw Refusal(Refusal::Unknown{});
  // Identifiers may repeat, as neither the constructor nor fromJson drops duplicates. With the
  // list A, A the size check above passes, but 2 matches out of 2 would empty the list, so this
  // refuses.
  if (static_cast<std::size_t>(matches) == spaces_.size()) throw Refusal(Refusal::LastSpace{});
  std::erase_if(spaces_, [&](const auto& s) { return s.id == id; });
  // Runs after the erase, so the removed space cannot be chosen again: removing the current
  // default space falls through to the first one left.
  if (current_ == id)
    current_ = isListed(LedgerSpace::defaultID()) ? LedgerSpace::defaultID() : spaces_.front().id;
}

void SpaceList::select(const Uuid& id) {
  if (isListed(id)) current_ = id;
}

void SpaceList::upsert(const Uuid& id, const std::optional<std::string>& name) {
  auto it = std::find_if(spaces_.begin(), spaces_.end(), [&](const auto& s) { return s.id == id; });
  if (it == spaces_.end()) {
    // A new entry keeps the name as given, even an empty one; only for a listed space does an
    // absent or empty name leave the known name alone.
    spaces_.push_back({id, name});
  } else if (name && !name->empty()) {
    it->name = name;
  }
}

void SpaceList::include(const std::vector<Uuid>& ids) {
  for (const auto& id : ids) {
    // Checked against the growing list, so an identifier given twice is added once.
    if (!isListed(id)) spaces_.push_back({id, std::nullopt});
  }
}

nlohmann::json SpaceList::toJson() const {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& space : spaces_) {
    nlohmann::json s{{"id", space.id.toJson()}};
    if (space.name) s["name"] = *space.name;
    list.push_back(std::move(s));
  }
  return {{"spaces", std::move(list)}, {"current", current_.toJson()}};
}

SpaceList SpaceList::fromJson(const nlohmann::json& j) {
  json::requireObject(j);
  std::vector<LedgerSpace> spaces;
  if (auto it = j.find("spaces"); it != j.end() && it->is_array()) {
    for (const auto& element : *it) {
      if (!element.is_object()) continue;
      auto idField = element.find("id");
      if (idField == element.end() || !idField->is_string()) continue;
      auto id = Uuid::parse(idField->get<std::string>());
      if (!id) continue;
      std::optional<std::string> name;
      if (auto n = element.find("name"); n != element.end() && !n->is_null()) {
        // A name of the wrong type drops the whole element, while a missing or null name gives an
        // unnamed space.
        if (!n->is_string()) continue;
        name = n->get<std::string>();
      }
      spaces.push_back({*id, std::move(name)});
    }
  }
  Uuid current = LedgerSpace::defaultID();
  if (auto it = j.find("current"); it != j.end() && it->is_string()) {
    // A missing or unreadable value leaves the default identifier, which the constructor replaces
    // with the first listed space when the default is not in the list.
    if (auto id = Uuid::parse(it->get<std::string>())) current = *id;
  }
  return SpaceList(std::move(spaces), current);
}

}  // namespace coffer
