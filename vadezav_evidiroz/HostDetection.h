#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace keyboard {

// Which program the keyboard types into, one answer per keyboard session. The input method
// reports each field's client as it gets focus; an answer is taken only while a keyboard is shown
// (a session is armed), two different programs in one session make the answer none for the
// rest of it, and the app's own programs never count as the host.
class HostDetection : public QObject
{
    Q_OBJECT

public:
    using HostCallback = std::function<void(const std::optional<QString> &host)>;
    // Asks the input method to report the focused client again.
    using ClientReport = std::function<void()>;

    explicit HostDetection(QObject *parent = nullptr) : QObject(parent) {}

    // The newest controller's callback; `available` false: no way to learn the host (logged once).
    void install(HostCallback callback, ClientReport reportClient, bool available);
    void beginSession(const QString &instanceID);
    void endSession(const QString &instanceID);
    // A client change event; host none or empty when the client did not say.
    void clientChanged(const std::optional<QString> &host);

    // The host a client name names: "gtk3-im:<program>" → program; other clients (Qt says only
    // "QIBusInputContext") → the program of the active window, through activeWindow.
    static std::optional<QString> hostFromClient(const QString &clientName,
                                                 const std::function<std::optional<QString>()> &activeWindow);
    // The app's own programs and identifiers.
    static bool isOwnApplication(const QString &host);

    std::optional<QString> sessionHost() const { return m_conflict ? std::nullopt : m_sessionHost; }
    int sessionNumber() const { return m_sessionNumber; }

private:
    void record(const QString &host, int sessionNumber);

    std::optional<QString> m_sessionInstance;
    int m_sessionNumber = 0;
    std::optional<QString> m_sessionHost;
    bool m_conflict = false;
    int m_armedSessionNumber = 0;
    HostCallback m_callback;
    ClientReport m_reportClient;
    bool m_installed = false;
};

} // namespace keyboard
