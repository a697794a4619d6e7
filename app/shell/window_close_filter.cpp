/*
 * Steps in when the window manager asks an X11 window with a visible sheet above it to close, and
 * hands that window to a callback. forDisplay looks up the two atoms that mark such a request and
 * builds a filter when both exist. nativeEventFilter then checks client messages against them,
 * maps the X window to a Qt widget and lets hasSheetOver decide. Qt calls the filter only while it
 * is installed on the application.
 */
#include "app/shell/window_close_filter.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <string_view>

#include "app/kit/sheet_host.h"

namespace coffer {

namespace {

std::uint32_t internAtom(xcb_connection_t* connection, std::string_view name) {
  // The 1 is xcb's only_if_exists flag: an unknown name gives XCB_ATOM_NONE instead of creating an
  // atom.
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.data());
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const std::uint32_t atom = reply->atom;
  std::free(reply);
  return atom;
}

// The climb starts at the sheet's parent, so a sheet does not count as over itself, while a sheet
// on a sheet still reaches the window below both.
bool hasSheetOver(const QWidget* window) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (qobject_cast<kit::SheetHost*>(widget) == nullptr || !widget->isVisible()) continue;
    for (const QWidget* at = widget->parentWidget(); at != nullptr; at = at->parentWidget())
      if (at == window) return true;
  }
  return false;
}

}  // namespace

WindowCloseFilter::WindowCloseFilter(std::uint32_t protocolsAtom, std::uint32_t deleteWindowAtom,
                                     std::function<void(QWidget*)> closeOverSheets)
    : protocols_(protocolsAtom),
      deleteWindow_(deleteWindowAtom),
      closeOverSheets_(std::move(closeOverSheets)) {}

std::unique_ptr<WindowCloseFilter> WindowCloseFilter::forDisplay(
    std::function<void(QWidget*)> closeOverSheets) {
  auto* x11 =
      qGuiApp == nullptr ? nullptr : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  // Null when there is no application yet, or when Qt runs on a platform other than X11, such as
  // Wayland.
  if (x11 == nullptr || x11->connection() == nullptr) return nullptr;
  const std::uint32_t protocols = internAtom(x11->connection(), "WM_PROTOCOLS");
  const std::uint32_t deleteWindow = internAtom(x11->connection(), "WM_DELETE_WINDOW");
  if (protocols == XCB_ATOM_NONE || deleteWindow == XCB_ATOM_NONE) return nullptr;
  return std::make_unique<WindowCloseFilter>(protocols, deleteWindow, std::move(closeOverSheets));
}

bool WindowCloseFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || message == nullptr) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks an event sent by another client, as a window manager's messages are: 0xa1 &
  // 0x7f is 33, XCB_CLIENT_MESSAGE.
  if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
  const auto* client = static_cast<const xcb_client_message_event_t*>(message);
  if (client->format != 32 || client->type != protocols_ || client->data.data32[0] != deleteWindow_)
    return false;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    // internalWinId is 0 for a widget with no native window; winId would create one during the
    // search.
    if (window->internalWinId() != client->window) continue;
    // Without a sheet Qt closes the window as usual.
    if (!hasSheetOver(window)) return false;
    // Runs before the filter returns; the true that follows keeps Qt from handling the same
    // message.
    closeOverSheets_(window);
    return true;
  }
  return false;
}

}  // namespace coffer
