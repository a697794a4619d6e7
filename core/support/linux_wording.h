// The one adaptation table: English texts (interface keys) that name the
// features of another desktop or of phones (a fingerprint reader, "your Mac",
// the Control Centre, Command-key shortcuts, app stores), each with the
// wording that holds on Linux (the system password, "this computer", the
// desktop's launcher, Ctrl shortcuts). The Linux wording is itself a key of
// the interface catalogue, translated like any other text.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace coffer {

struct LinuxWording {
  std::string_view original;
  std::string_view onLinux;
};

// Every row, in table order; no original appears twice.
std::span<const LinuxWording> linuxWordings();

// The Linux wording of `original` (compared exactly); none when the text
// needs no other wording.
std::optional<std::string_view> linuxWordingOf(std::string_view original);

// The text to show on Linux: its Linux wording when it has one, else itself.
std::string_view wordedForLinux(std::string_view text);

}  // namespace coffer
