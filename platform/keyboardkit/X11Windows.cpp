/*
 * Finds, names and raises windows of the X display and announces program starts, through xcb. Each
 * public function opens a Connection of its own, makes blocking round trips and closes it on
 * return, so the launch counter in newStartupId() is the one thing kept between calls.
 * activeWindowProgram() climbs from the active window to a name, raiseWindowOf() goes from a name
 * to a top-level window, and newStartupId() uses a short-lived OwnWindow to learn the server's
 * time and send its message.
 */
#include "platform/keyboardkit/X11Windows.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <memory>

namespace sonavra::keyboardkit {

namespace {

// A connection and the root window of the screen that DISPLAY names. The other methods may be
// called only when it converts to true: c stays null without a display, and root stays XCB_NONE
// when the screen number is past the last screen.
struct Connection
{
    xcb_connection_t *c = nullptr;
    xcb_window_t root = XCB_NONE;
    int screen = 0;

    Connection()
    {
        if (!std::getenv("DISPLAY"))
            return;
        int screenNumber = 0;
        c = xcb_connect(nullptr, &screenNumber);
        // xcb_connect() does not return null on failure but a connection in an error state, which
        // still has to be released with xcb_disconnect().
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            c = nullptr;
            return;
        }
        // Screens can be reached only by stepping the iterator: for a display ending in ":0.1" it
        // moves once.
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        if (it.rem)
            root = it.data->root;
        screen = screenNumber;
    }
    ~Connection()
    {
        if (c)
            xcb_disconnect(c);
    }
    explicit operator bool() const { return c && root != XCB_NONE; }

    xcb_atom_t atom(const char *name) const
    {
        // The 0 asks the server to create an atom that does not exist yet, so none comes back only
        // when the request fails.
        auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(xcb_intern_atom_reply(c, cookie, nullptr),
                                                                        free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    QByteArray property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const
    {
        // The length is counted in 32-bit units: 4096 asks for at most 16384 bytes of the
        // property.
        auto cookie = xcb_get_property(c, 0, window, property, type, 0, 4096);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(xcb_get_property_reply(c, cookie, nullptr),
                                                                         free);
        // A property of another type than asked for gets past this test, but the server sends no
        // data with it, so it ends as an empty array just like a missing one.
        if (!reply || reply->type == XCB_ATOM_NONE)
            return {};
        return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()) * (reply->format / 8));
    }

    std::optional<uint32_t> cardinal(xcb_window_t window, const char *name, xcb_atom_t type) const
    {
        const QByteArray value = property(window, atom(name), type);
        if (value.size() < 4)
            return std::nullopt;
        // Copied with memcpy because the bytes are not promised to be aligned for a uint32_t.
        uint32_t v;
        memcpy(&v, value.constData(), 4);
        return v;
    }

    QList<xcb_window_t> windows(xcb_window_t window, const char *name) const
    {
        const QByteArray value = property(window, atom(name), XCB_ATOM_WINDOW);
        QList<xcb_window_t> list;
        for (qsizetype i = 0; i + 4 <= value.size(); i += 4) {
            uint32_t v;
            memcpy(&v, value.constData() + i, 4);
            list.append(v);
        }
        return list;
    }

    // The instance and class parts of WM_CLASS.
    QList<QByteArray> wmClass(xcb_window_t window) const
    {
        // Each of the two strings ends with a nul, so the split leaves an empty last part.
        // Removing empty parts also means that first() is the class when the instance is empty.
        QList<QByteArray> parts = property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
        parts.removeAll(QByteArray());
        return parts;
    }

    xcb_window_t parent(xcb_window_t window) const
    {
        auto cookie = xcb_query_tree(c, window);
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> reply(xcb_query_tree_reply(c, cookie, nullptr), free);
        return reply ? reply->parent : xcb_window_t(XCB_NONE);
    }

    QList<xcb_window_t> children(xcb_window_t window) const
    {
        auto cookie = xcb_query_tree(c, window);
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> reply(xcb_query_tree_reply(c, cookie, nullptr), free);
        QList<xcb_window_t> list;
        if (!reply)
            return list;
        const xcb_window_t *items = xcb_query_tree_children(reply.get());
        for (int i = 0; i < xcb_query_tree_children_length(reply.get()); ++i)
            list.append(items[i]);
        return list;
    }

    // Window managers that follow the EWMH convention set this property on the root window.
    bool hasWindowManager() const { return cardinal(root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).has_value(); }
};

std::optional<QString> programOf(const Connection &x, xcb_window_t window)
{
    // The focus may sit on a child of the top-level window that carries the properties.
    for (int depth = 0; window != XCB_NONE && window != x.root && depth < 16; ++depth) {
        // WM_CLASS is tried before the process id at each level, and the first window that yields
        // a name ends the climb. The limit of 16 levels bounds the number of round trips.
        const QList<QByteArray> parts = x.wmClass(window);
        if (!parts.isEmpty())
            return QString::fromUtf8(parts.first());
        if (const auto pid = x.cardinal(window, "_NET_WM_PID", XCB_ATOM_CARDINAL)) {
            // The kernel keeps at most 15 characters in comm and ends it with a newline, hence the
            // trim. If the process has gone, the search goes on with the parent window.
            QFile comm(QStringLiteral("/proc/%1/comm").arg(*pid));
            if (comm.open(QIODevice::ReadOnly))
                return QString::fromUtf8(comm.readAll().trimmed());
        }
        window = x.parent(window);
    }
    return std::nullopt;
}

bool matches(const Connection &x, xcb_window_t window, const QString &program)
{
    // Whole parts are compared: with the parts "xterm" and "XTerm", the program "XTERM" matches
    // and "term" does not.
    for (const QByteArray &part : x.wmClass(window)) {
        if (QString::fromUtf8(part).compare(program, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A window of our own that hears its own property changes: its PropertyNotify carries the X
// server's time, and it is the sender the startup messages name.
struct OwnWindow
{
    // Held by reference, so the Connection has to outlive this window; newStartupId() declares it
    // first, which makes it the last to be destroyed.
    const Connection &x;
    xcb_window_t id;

    explicit OwnWindow(const Connection &connection) : x(connection), id(xcb_generate_id(connection.c))
    {
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // The window is input-only, off the screen and not mapped, so the user sees nothing of it.
        // The event mask is set on creation, before serverTime() makes the change it waits for.
        xcb_create_window(x.c, 0, id, x.root, -100, -100, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_EVENT_MASK, &mask);
    }
    ~OwnWindow()
    {
        xcb_destroy_window(x.c, id);
        xcb_flush(x.c);
    }

    std::optional<uint32_t> serverTime() const
    {
        const xcb_atom_t stamp = x.atom("_SONAVRA_TIMESTAMP");
        // Appending no bytes leaves the property's value alone, yet the server still reports a
        // change, and that report carries its time.
        xcb_change_property(x.c, XCB_PROP_MODE_APPEND, id, stamp, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(x.c);
        // The request has to be flushed before this wait, or the event it causes might never come.
        // A broken connection ends the wait with null, and the answer is none.
        while (xcb_generic_event_t *event = xcb_wait_for_event(x.c)) {
            std::unique_ptr<xcb_generic_event_t, decltype(&free)> owned(event, free);
            // The top bit marks events sent by another client, so it is masked off before the type
            // is compared.
            if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                continue;
            const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            if (notify->window == id && notify->atom == stamp)
                return notify->time;
        }
        return std::nullopt;
    }

    // A startup notification message: 20 bytes a client message, the first one marked as the
    // beginning, the text ending with a nul byte.
    void sendStartupMessage(QByteArray text) const
    {
        // The nul counts towards the pieces: a text of 40 bytes becomes 41 and takes three
        // messages, the last one carrying just the nul.
        text.append('\0');
        const xcb_atom_t begin = x.atom("_NET_STARTUP_INFO_BEGIN");
        const xcb_atom_t more = x.atom("_NET_STARTUP_INFO");
        for (qsizetype at = 0; at < text.size(); at += 20) {
            // Zeroed first, so the unused bytes of a short last message are nul.
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 8;
            event.window = id;
            event.type = at == 0 ? begin : more;
            memcpy(event.data.data8, text.constData() + at, size_t(std::min<qsizetype>(20, text.size() - at)));
            xcb_send_event(x.c, 0, x.root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char *>(&event));
        }
        xcb_flush(x.c);
    }
};

// The part of a program's name that can stand in an id and a quoted message value.
QByteArray plainName(const QString &program)
{
    // The directory goes, and spaces, quotes and other bytes that could break the message become
    // underscores: "/opt/my app" gives "my_app".
    QByteArray name = QFileInfo(program).fileName().toUtf8();
    for (char &c : name) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'))
            c = '_';
    }
    return name.isEmpty() ? QByteArrayLiteral("program") : name;
}

} // namespace

// Process id, launch counter and server time together tell launches apart. The second launch of
// "/usr/bin/editor" from process 4242 at time 98765 gets "sonavra-4242-2-editor_TIME98765"; window
// managers read the time from the "_TIME" ending.
std::optional<QByteArray> newStartupId(const QString &program)
{
    Connection x;
    if (!x)
        return std::nullopt;
    const OwnWindow window(x);
    const std::optional<uint32_t> time = window.serverTime();
    if (!time)
        return std::nullopt;
    static QAtomicInteger<quint32> launches;
    const QByteArray name = plainName(program);
    const QByteArray id = QByteArrayLiteral("sonavra-") + QByteArray::number(QCoreApplication::applicationPid()) + '-'
                          + QByteArray::number(launches.fetchAndAddRelaxed(1) + 1) + '-' + name + "_TIME"
                          + QByteArray::number(*time);
    // Sent before the id is returned, so the announcement goes out ahead of the program that will
    // carry the id.
    window.sendStartupMessage(QByteArrayLiteral("new: ID=\"") + id + "\" NAME=\"" + name + "\" BIN=\"" + name
                              + "\" SCREEN=\"" + QByteArray::number(x.screen) + "\" TIMESTAMP=\""
                              + QByteArray::number(*time) + '"');
    return id;
}

bool hasX11Display()
{
    return static_cast<bool>(Connection());
}

std::optional<QString> activeWindowProgram()
{
    Connection x;
    if (!x)
        return std::nullopt;
    xcb_window_t window = XCB_NONE;
    if (const auto active = x.cardinal(x.root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW))
        window = *active;
    // A window manager with no active window may report 0, which is XCB_NONE, so that case falls
    // back to the input focus just as a missing property does.
    if (window == XCB_NONE) {
        auto cookie = xcb_get_input_focus(x.c);
        std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&free)> reply(
            xcb_get_input_focus_reply(x.c, cookie, nullptr), free);
        if (reply)
            window = reply->focus;
    }
    // XCB_INPUT_FOCUS_POINTER_ROOT is a focus mode and not a window: keys then go to whatever is
    // under the pointer.
    if (window == XCB_NONE || window == XCB_INPUT_FOCUS_POINTER_ROOT)
        return std::nullopt;
    return programOf(x, window);
}

bool raiseWindowOf(const QString &program)
{
    Connection x;
    if (!x || program.isEmpty())
        return false;
    // Where a window manager runs, the decision stays with it: true means that the request was
    // sent, and a program missing from its list is not looked for among the root's children.
    if (x.hasWindowManager()) {
        for (xcb_window_t window : x.windows(x.root, "_NET_CLIENT_LIST")) {
            if (!matches(x, window, program))
                continue;
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = window;
            event.type = x.atom("_NET_ACTIVE_WINDOW");
            event.data.data32[0] = 2; // the request comes from a tool, not the window's program
            event.data.data32[1] = XCB_CURRENT_TIME;
            // The request goes to the root window with these two masks because that is where a
            // window manager listens for it.
            xcb_send_event(x.c, 0, x.root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char *>(&event));
            xcb_flush(x.c);
            return true;
        }
        return false;
    }
    // The server lists children from the bottom of the stack upwards, so of several viewable
    // matches the lowest is raised.
    for (xcb_window_t window : x.children(x.root)) {
        if (!matches(x, window, program))
            continue;
        auto attributes = xcb_get_window_attributes_reply(x.c, xcb_get_window_attributes(x.c, window), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        // Giving the focus to a window that is not viewable is an X error, so such matches are
        // passed over. A window that vanished meanwhile has no attributes and counts as not
        // viewable.
        if (!viewable)
            continue;
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(x.c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_set_input_focus(x.c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
        xcb_flush(x.c);
        return true;
    }
    return false;
}

} // namespace sonavra::keyboardkit
