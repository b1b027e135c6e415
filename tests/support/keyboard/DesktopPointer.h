#pragma once

#include <QProcessEnvironment>
#include <QRect>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <optional>

namespace keyboard::test {

// The private desktop's pointer: finds the keyboard window and presses on it through XTEST, as a
// person's pointer would. Header only: the tests that use it link xcb and xcb-xtest.
class DesktopPointer
{
public:
    explicit DesktopPointer(const QProcessEnvironment &environment)
    {
        qputenv("XAUTHORITY", environment.value("XAUTHORITY").toUtf8());
        m_c = xcb_connect(environment.value("DISPLAY").toUtf8().constData(), nullptr);
        if (xcb_connection_has_error(m_c))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
    }
    ~DesktopPointer() { xcb_disconnect(m_c); }
    DesktopPointer(const DesktopPointer &) = delete;
    DesktopPointer &operator=(const DesktopPointer &) = delete;

    // The keyboard's window when it is on screen: its frame in root coordinates.
    std::optional<QRect> keyboardWindow() const
    {
        auto tree = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, m_root), nullptr);
        if (!tree)
            return std::nullopt;
        std::optional<QRect> found;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
            auto cls = xcb_get_property_reply(
                m_c, xcb_get_property(m_c, 0, children[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr);
            const QByteArray value = cls ? QByteArray(static_cast<const char *>(xcb_get_property_value(cls)),
                                                      xcb_get_property_value_length(cls))
                                         : QByteArray();
            std::free(cls);
            if (!value.startsWith("vadezav-evidiroz"))
                continue;
            auto attributes = xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, children[i]),
                                                              nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            auto geometry = xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, children[i]), nullptr);
            if (viewable && geometry)
                found = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
            std::free(geometry);
        }
        std::free(tree);
        return found;
    }

    // Waits until the keyboard window is on screen; none after the timeout (ms).
    std::optional<QRect> waitForKeyboardWindow(int timeoutMs = 30000) const
    {
        std::optional<QRect> window;
        (void)QTest::qWaitFor([&] { return (window = keyboardWindow()).has_value(); }, timeoutMs);
        return window;
    }

    void click(QPoint at)
    {
        xcb_test_fake_input(m_c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, int16_t(at.x()), int16_t(at.y()), 0);
        xcb_test_fake_input(m_c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_c);
        QTest::qWait(80); // the button held down as a finger would: the hold is the input
        xcb_test_fake_input(m_c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_c);
    }

    // Presses and releases the physical key that types `keysym`, as a person's keyboard would;
    // the focused window gets it. False when no key of the layout types it.
    bool key(xcb_keysym_t keysym)
    {
        const xcb_setup_t *setup = xcb_get_setup(m_c);
        const int first = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto mapping = xcb_get_keyboard_mapping_reply(
            m_c, xcb_get_keyboard_mapping(m_c, xcb_keycode_t(first), uint8_t(count)), nullptr);
        if (!mapping)
            return false;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(mapping);
        const int perCode = mapping->keysyms_per_keycode;
        xcb_keycode_t code = 0;
        for (int i = 0; i < count * perCode && !code; ++i) {
            if (syms[i] == keysym)
                code = xcb_keycode_t(first + i / perCode);
        }
        std::free(mapping);
        if (!code)
            return false;
        xcb_test_fake_input(m_c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_c);
        QTest::qWait(30); // the key held down as a finger would: the hold is the input
        xcb_test_fake_input(m_c, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_c);
        return true;
    }

private:
    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = XCB_NONE;
};

} // namespace keyboard::test
