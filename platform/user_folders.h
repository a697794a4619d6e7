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
// The user's private folder for temporary and staging files:
// $XDG_RUNTIME_DIR/tallyfern, else $XDG_CACHE_HOME (or ~/.cache)/tallyfern,
// made with mode 0700 when missing. None unless it is a real folder (not a
// link) owned by this user that no one else can reach.
std::optional<std::filesystem::path> privateTemporaryFolder();

}  // namespace coffer::user_folders
