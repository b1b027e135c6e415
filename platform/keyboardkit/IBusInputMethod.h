#pragma once

#include "platform/keyboardkit/TextDocumentProxy.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

#include <optional>

namespace sonavra::keyboardkit {

// What the input-method daemon learns of the engine (its component).
struct EngineDescription
{
    QString componentName = QStringLiteral("org.freedesktop.IBus.VadezavEvidiroz");
    QString engineName = QStringLiteral("vadezav-evidiroz");
    QString longName = QStringLiteral("Sonavra dictation keyboard");
    QString description = QStringLiteral("Dictate into any text field with Sonavra");
    QString language = QStringLiteral("other");
    QString layout = QStringLiteral("default");
    QString exec; // the command line the daemon starts the engine with
    QString version = QStringLiteral("1.0");
};

// The keyboard as an IBus engine in this process. It connects to the daemon on the thread's
// GLib main context (Qt's event loop on Linux), answers the daemon's create-engine calls with
// engines that report their client's identity, follows the focused field and its surrounding
// text, and types into it. Key events pass through to the program untouched.
//
// As a text proxy: the text before the cursor is the client's surrounding text (Qt counts the
// cursor in UTF-16 units, GTK in characters); for a client that sends none, it is what the
// keyboard typed since the field got focus. Without a focused field it is none, and typing
// does nothing.
class IBusInputMethod : public QObject, public TextDocumentProxy
{
    Q_OBJECT

public:
    explicit IBusInputMethod(EngineDescription description = {}, QObject *parent = nullptr);
    ~IBusInputMethod() override;

    // Connects and serves the engine. startedByDaemon: the daemon started this program from its
    // component file, so only the component's name is taken; otherwise the component is
    // registered first. False when the daemon cannot be reached.
    bool start(bool startedByDaemon);
    bool isConnected() const;
    // Asks the daemon to make this engine the global one. Asynchronous on purpose: the daemon
    // answers only after it created the engine through this very process.
    void activate();

    bool hasFocus() const { return m_focused != nullptr; }
    bool isEnabled() const { return m_enabled; }
    // The focused client's name ("gtk3-im:<program>", "QIBusInputContext"); empty when unknown.
    QString clientName() const { return m_clientName; }
    bool isPasswordField() const { return m_password; }
    // The focused field tells its text but has not told it since it got the focus.
    // A field that has not yet said what it supports counts as one that will.
    bool awaitsSurroundingText() const
    {
        return m_focused && (!m_capabilitiesKnown || m_surroundingSupported) && !m_before;
    }
    const EngineDescription &description() const { return m_description; }

    std::optional<QString> documentContextBeforeInput() const override;
    bool insertText(const QString &text) override;
    void deleteBackward(int count = 1) override;
    // GTK tells its text before it handles a key, not after: after a key, what it last told can
    // be one key behind. The field is then asked again and its answer awaited, at most
    // `contextRefreshBound`; a field that has told its text since its last key is not asked.
    void refreshContext(std::function<void()> done) override;
    void setContextRefreshBound(int ms) { m_refreshBound = ms; }
    bool hasToldContext() const override { return !awaitsSurroundingText(); }

    // The component file the daemon reads (XML).
    static QString componentXml(const EngineDescription &description);

signals:
    void focusChanged(bool hasFocus);
    void enabledChanged(bool enabled);
    // A focused field of a client whose name is known (empty: focus came without an identity).
    void clientChanged(const QString &clientName);
    void surroundingTextChanged();
    void passwordFieldChanged(bool password);
    void textCommitted(const QString &text);
    // The daemon went away: every engine and the focus with it.
    void disconnected();

public:
    // Called by the engine objects (GLib callbacks); not for other callers.
    struct EngineEvents;

private:
    void engineCreated(void *engine);
    void engineDestroyed(void *engine);
    void focusIn(void *engine, const QString &client, bool hasId);
    void focusOut(void *engine);
    void setEnabled(void *engine, bool enabled);
    void setSurrounding(void *engine, const QByteArray &utf8, quint32 cursor);
    void setCapabilities(void *engine, quint32 capabilities);
    void setContentPurpose(void *engine, quint32 purpose);
    void requestSurroundingText();
    void busDisconnected();
    void keyPassed(void *engine);
    void finishRefreshes();

    EngineDescription m_description;
    void *m_bus = nullptr;     // IBusBus
    void *m_factory = nullptr; // IBusFactory
    void *m_focused = nullptr; // IBusEngine with the focus
    int m_engineCount = 0;
    bool m_enabled = false;
    bool m_password = false;
    bool m_surroundingSupported = false;
    bool m_capabilitiesKnown = false;
    bool m_keySinceReport = false;
    QString m_clientName;
    std::optional<QString> m_before;
    // The engine and client whose text the engine was told last, and whether m_before is that
    // text taken up again on a new focus rather than a fresh report.
    void *m_toldEngine = nullptr;
    QString m_toldClient;
    bool m_beforeRemembered = false;
    std::vector<std::function<void()>> m_refreshes;
    int m_refreshBound = 250;
    QTimer *m_refreshTimer = nullptr;
};

} // namespace sonavra::keyboardkit
