/*
 * Asks the IBus daemon over a short-lived private D-Bus connection whether it can describe one
 * named engine, and reduces every failure on the way to daemonUnreachable.
 */
#include "platform/keyboardkit/EngineRegistration.h"

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <ibus.h>
#pragma pop_macro("signals")

#include <memory>

namespace sonavra::keyboardkit {

namespace {

template <typename T>
struct GObjectDeleter
{
    // Lets unique_ptr drop the connection's reference on every return path.
    void operator()(T *object) const { g_object_unref(object); }
};

} // namespace

EngineRegistration engineRegistration(const QString &engineName, int timeoutMs)
{
    const gchar *address = ibus_get_address();
    if (!address || !*address)
        return EngineRegistration::daemonUnreachable;

    GError *error = nullptr;
    // The message-bus flag makes GDBus send the initial Hello, without which a bus accepts no
    // other calls.
    const auto flags = GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                            | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    std::unique_ptr<GDBusConnection, GObjectDeleter<GDBusConnection>> connection(
        g_dbus_connection_new_for_address_sync(address, flags, nullptr, nullptr, &error));
    if (!connection) {
        g_clear_error(&error);
        return EngineRegistration::daemonUnreachable;
    }

    const QByteArray name = engineName.toUtf8();
    // The "^as" format reads a null-terminated array, so the trailing nullptr marks its end.
    const gchar *names[] = {name.constData(), nullptr};
    GVariant *reply = g_dbus_connection_call_sync(
        connection.get(), IBUS_SERVICE_IBUS, IBUS_PATH_IBUS, IBUS_INTERFACE_IBUS, "GetEnginesByNames",
        g_variant_new("(^as)", names), G_VARIANT_TYPE("(av)"), G_DBUS_CALL_FLAGS_NONE, timeoutMs, nullptr, &error);
    // The reply holds its own data and stays readable after the close.
    g_dbus_connection_close_sync(connection.get(), nullptr, nullptr);
    // A timeout, a D-Bus error or a reply not of type "(av)" also ends here.
    if (!reply) {
        g_clear_error(&error);
        return EngineRegistration::daemonUnreachable;
    }
    GVariant *engines = g_variant_get_child_value(reply, 0);
    // One name was asked for, so an empty array means notRegistered.
    const bool known = g_variant_n_children(engines) > 0;
    g_variant_unref(engines);
    g_variant_unref(reply);
    return known ? EngineRegistration::registered : EngineRegistration::notRegistered;
}

} // namespace sonavra::keyboardkit
