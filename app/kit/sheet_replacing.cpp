/*
 * Swaps the sheet shown over a screen for the next one.
 */
#include "app/kit/sheet_replacing.h"

namespace coffer::kit {

void replaceSheet(QObject* owner, QPointer<SheetHost>& shown, SheetHost* next,
                  std::function<void()> finished) {
  if (shown) {
    // Must come before close(), which emits finished() and would run the old sheet's callback on
    // `owner`.
    QObject::disconnect(shown, nullptr, owner, nullptr);
    shown->close();
  }
  shown = next;
  QObject::connect(next, &QDialog::finished, owner,
                   [finished = std::move(finished)] { finished(); });
}

}  // namespace coffer::kit
