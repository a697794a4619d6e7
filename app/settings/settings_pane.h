// The panes of the settings: the settings window makes one tab of each.
#pragma once

namespace coffer {

enum class SettingsPane { general, notifications, data };

}  // namespace coffer
