// The window system's close of a window a sheet is up over (its close
// button, Alt+F4). Qt drops it while the sheet holds the window, so on X11
// it is caught here from the window manager's message and handed on.
#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace coffer {

class WindowCloseFilter final : public QAbstractNativeEventFilter {
 public:
  // `closeOverSheets` gets the window whose close was asked for.
  WindowCloseFilter(std::uint32_t protocolsAtom, std::uint32_t deleteWindowAtom,
                    std::function<void(QWidget*)> closeOverSheets);
  // The filter for the X11 display the program runs on; none elsewhere.
  static std::unique_ptr<WindowCloseFilter> forDisplay(
      std::function<void(QWidget*)> closeOverSheets);

  // Takes the close message of a top-level window with a sheet shown over
  // it; every other event goes on to Qt.
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  std::uint32_t protocols_;
  std::uint32_t deleteWindow_;
  std::function<void(QWidget*)> closeOverSheets_;
};

}  // namespace coffer
