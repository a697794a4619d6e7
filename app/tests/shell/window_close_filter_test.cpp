/*
 * Feeds hand-made X11 client messages to the native event filter and checks which ones it takes.
 * Taking one means returning true and passing the window to the callback; all others must return
 * false and leave the callback alone, so that Qt handles them.
 */
#include "app/shell/window_close_filter.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "app/kit/sheet_host.h"
#include "app/tests/support/waiting.h"

namespace coffer {
namespace window_close_filter_test {
namespace {

// The filter is given both numbers by its constructor, so the test needs no atoms from the X
// server.
constexpr std::uint32_t kProtocols = 301;
constexpr std::uint32_t kDelete = 302;

xcb_client_message_event_t message(const QWidget& window, std::uint32_t type,
                                   std::uint32_t protocol) {
  // Fields not set below stay zero. Asking for winId() creates the native window if there is none
  // yet.
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE | 0x80;  // sent by another client
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window.winId());
  event.type = type;
  event.data.data32[0] = protocol;
  return event;
}

// The window manager's close reaches the window a sheet is up over, and no
// other message or window.
TEST(WindowCloseFilter, TakesTheCloseOfAWindowUnderASheetOnly) {
  std::vector<QWidget*> asked;
  WindowCloseFilter filter(kProtocols, kDelete, [&](QWidget* window) { asked.push_back(window); });
  QWidget window;
  QWidget other;
  window.show();
  other.show();
  const auto filters = [&](xcb_client_message_event_t event) {
    qintptr result = 0;
    return filter.nativeEventFilter("xcb_generic_event_t", &event, &result);
  };

  EXPECT_FALSE(filters(message(window, kProtocols, kDelete))) << "no sheet: Qt closes it";
  QPointer<kit::SheetHost> sheet = new kit::SheetHost(new QLabel("sheet"), &window);
  sheet->present();
  ASSERT_TRUE(testing::spinUntil([&] { return sheet->isVisible(); }));

  EXPECT_FALSE(filters(message(window, kProtocols, kDelete + 1))) << "another protocol";
  EXPECT_FALSE(filters(message(window, kProtocols + 1, kDelete))) << "another message";
  EXPECT_FALSE(filters(message(other, kProtocols, kDelete))) << "a window without a sheet";
  // The message itself is the one taken further down, so the event type name alone makes the
  // filter refuse it.
  qintptr result = 0;
  xcb_client_message_event_t close = message(window, kProtocols, kDelete);
  EXPECT_FALSE(filter.nativeEventFilter("windows_generic_MSG", &close, &result));
  // Checked before the first match, so the single entry expected below comes from that match.
  EXPECT_TRUE(asked.empty());

  EXPECT_TRUE(filters(message(window, kProtocols, kDelete)));
  EXPECT_EQ(asked, std::vector<QWidget*>{&window});
  sheet->reject();
}

}  // namespace
}  // namespace window_close_filter_test
}  // namespace coffer
