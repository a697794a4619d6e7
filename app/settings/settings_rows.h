// What the settings sections share: their rows (a switch, a caption, a
// labelled value) and the store of a choice, whose failed write is logged
// and otherwise left alone (the value holds for this run).
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <string_view>

#include "app/kit/design_tokens.h"

namespace coffer {

namespace kit {
class KitLabel;
class TallyfernSwitch;
}  // namespace kit

namespace settings_rows {

inline constexpr const char* kLogCategory = "settings";

// The interface text of an English key, reworded for Linux first.
QString text(std::string_view key);
// A switch titled by a key, announced by its title.
kit::TallyfernSwitch* makeSwitch(std::string_view key);
// A wrapped caption in a colour token, plain text.
kit::KitLabel* caption(const QString& text, kit::ColorToken token = kit::ColorToken::inkSecondary);
// A row padded like the others of a form around one widget.
QWidget* padded(QWidget* inside, int vertical = 8);
// A row with `label` on the leading side and `value` on the trailing side.
QWidget* labelledRow(const QString& label, QWidget* value);
// Runs a setter of a settings object; a failed write of its key is logged.
void store(const std::function<void()>& set);

}  // namespace settings_rows
}  // namespace coffer
