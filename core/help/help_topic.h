// The app's help: a fixed catalogue of topics, each explaining one feature,
// found by its stable id. Texts are interface keys (English), looked up in
// the interface language when shown; a topic's explanation on Linux is its
// Linux wording when it has one, never the wording of another desktop.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "core/navigation/destination.h"

namespace coffer {

struct HelpTopic {
  std::string_view id;      // unique in the catalogue; other screens name topics by it
  std::string_view symbol;  // symbol name drawn beside the title
  std::string_view title;
  std::string_view summary;
  std::string_view body;
  std::string_view example;  // shown under "For example"
  // The place of the main window where the feature lives; none for topics
  // without one.
  std::optional<Destination> place;
  // The wording of the explanation for another desktop, kept as given; never
  // shown on Linux.
  std::optional<std::string_view> mac;
  // The wording of the explanation on Linux: the desktop wording adapted by
  // the Linux wording table; none where the body holds as it is.
  std::optional<std::string_view> linuxWording;

  // The text the page explains the topic with: the Linux wording, else the body.
  std::string_view explanation() const noexcept { return linuxWording ? *linuxWording : body; }
  // The summary and the example as shown on Linux.
  std::string_view shownSummary() const noexcept;
  std::string_view shownExample() const noexcept;

  // Every topic in display order; never changes while the program runs.
  static std::span<const HelpTopic> catalogue();
  // The first topic whose id equals `id` exactly, letter case included.
  static std::optional<HelpTopic> topic(std::string_view id);

  bool operator==(const HelpTopic&) const = default;
};

}  // namespace coffer
