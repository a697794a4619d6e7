// The retail chains the receipt reader knows by name: the word sequences that
// identify each, the search of a text for them, the choice between a printed
// name and a chain's name, and the short letter run a logo is read as.
//
// The table is a constant built once on first use; every function is pure.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace coffer {

struct KnownStore {
  // As proposed for the merchant.
  std::string name;
  // Upper-case word sequences without diacritics; a text names the store
  // when its words hold one of them as consecutive words.
  std::vector<std::vector<std::string>> patterns;

  // In search order.
  static const std::vector<KnownStore>& table();
  // The first store of the table that the text names.
  static std::optional<KnownStore> find(std::string_view text);
  // The printed name when it holds every word of the store's name, else the
  // store's name.
  static std::string preferredName(std::string_view printed, std::string_view store);
  // The letters of a row joined: 2 to 4 of them ending DL read as Lidl.
  static std::optional<KnownStore> fromLogoLetters(std::string_view text);

  friend bool operator==(const KnownStore&, const KnownStore&) = default;
};

}  // namespace coffer
