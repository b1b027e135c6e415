#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace keyboard::test {

// The focus rule of a common window manager on the private desktop, which has none: a top-level
// window that is mapped gets the input focus, unless it asks not to be activated (its
// _NET_WM_USER_TIME is 0). `ignoreNoActivation` plays a window manager that disregards that
// wish. Header only: the tests that use it link xcb; it works while the test's event loop runs.
class FocusNewWindows
{
public:
    FocusNewWindows(const QProcessEnvironment &environment, bool ignoreNoActivation = false)
        : m_ignoreNoActivation(ignoreNoActivation)
    {
        qputenv("XAUTHORITY", environment.value("XAUTHORITY").toUtf8());
        m_c = xcb_connect(environment.value("DISPLAY").toUtf8().constData(), nullptr);
        if (xcb_connection_has_error(m_c))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        m_userTime = atom("_NET_WM_USER_TIME");
        xcb_flush(m_c);
        m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_c), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { drain(); });
    }
    ~FocusNewWindows()
    {
        m_notifier.reset();
        xcb_disconnect(m_c);
    }
    FocusNewWindows(const FocusNewWindows &) = delete;
    FocusNewWindows &operator=(const FocusNewWindows &) = delete;

    // How many windows this rule gave the focus to.
    int focusedCount() const { return m_focused; }

private:
    xcb_atom_t atom(const char *name)
    {
        auto reply = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return value;
    }

    std::optional<uint32_t> userTime(xcb_window_t window)
    {
        auto reply = xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, window, m_userTime, XCB_ATOM_CARDINAL, 0, 1),
                                            nullptr);
        std::optional<uint32_t> value;
        if (reply && xcb_get_property_value_length(reply) == 4)
            value = *static_cast<const uint32_t *>(xcb_get_property_value(reply));
        std::free(reply);
        return value;
    }

    // A window whose hints say it takes no input (the keyboard's own) is never focused.
    bool takesInput(xcb_window_t window)
    {
        auto reply = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr);
        bool input = true;
        if (reply && xcb_get_property_value_length(reply) >= 8) {
            const auto *hints = static_cast<const uint32_t *>(xcb_get_property_value(reply));
            if (hints[0] & 1)
                input = hints[1] != 0;
        }
        std::free(reply);
        return input;
    }

    void drain()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_c)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event);
                if (!map->override_redirect && map->event == m_root && takesInput(map->window)) {
                    const std::optional<uint32_t> time = userTime(map->window);
                    if (m_ignoreNoActivation || !time || *time != 0) {
                        xcb_set_input_focus(m_c, XCB_INPUT_FOCUS_POINTER_ROOT, map->window, XCB_CURRENT_TIME);
                        xcb_flush(m_c);
                        ++m_focused;
                    }
                }
            }
            std::free(event);
        }
    }

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = XCB_NONE;
    xcb_atom_t m_userTime = XCB_NONE;
    bool m_ignoreNoActivation = false;
    int m_focused = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace keyboard::test
