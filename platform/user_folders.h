// The user's base folders (XDG base directories): an environment variable
// that holds an absolute path wins, else the standard place under $HOME.
#pragma once

#include <filesystem>
#include <optional>

namespace coffer::user_folders {

// $XDG_DATA_HOME, else ~/.local/share: the ledgers live under it.
std::optional<std::filesystem::path> dataHome();
// $XDG_CONFIG_HOME, else ~/.config: the user defaults live under it.
std::optional<std::filesystem::path> configHome();

}  // namespace coffer::user_folders
