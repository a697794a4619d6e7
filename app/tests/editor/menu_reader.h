// Opens a picker's menu through a presenter that reads it as shown: each
// item as "[x] title" when checked, else "title"; and picks the item of a
// given title, as a click on it would.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <string>
#include <vector>

#include "app/kit/choice_menu.h"
#include "app/kit/popup_menu.h"

namespace coffer::testing {

class MenuReader final : public kit::MenuPresenter {
 public:
  explicit MenuReader(std::string pick = {}) : pick_(std::move(pick)) {}

  void present(QMenu& menu, const kit::MenuPlacement&) override {
    QAction* picked = nullptr;
    for (QAction* action : menu.actions()) {
      const std::string title = action->text().toStdString();
      lines.push_back((action->isChecked() ? "[x] " : "") + title);
      if (!pick_.empty() && title == pick_) picked = action;
    }
    if (!pick_.empty() && picked == nullptr) ADD_FAILURE() << "no item " << pick_;
    if (picked != nullptr) picked->trigger();
  }

  std::vector<std::string> lines;

 private:
  std::string pick_;
};

// The menu's items as shown, after picking `pick` when it is not empty.
inline std::vector<std::string> openMenu(kit::MenuPicker* picker, std::string pick = {}) {
  MenuReader reader(std::move(pick));
  picker->setPresenter(reader);
  picker->openMenu();
  picker->setPresenter(kit::execMenuPresenter());
  return reader.lines;
}

}  // namespace coffer::testing
