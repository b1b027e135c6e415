#pragma once

#include "shell/bridge/DarwinNotifier.h"
#include "shell/bridge/Portal.h"

#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace keyboard::test {

// The private desktop of the keyboard_desktop fixture, seen from a test that plays the app: the
// shared state file and the app's notifier in the container the keyboard was started with, and
// the environment client programs need to reach the display and the input method.
class KeyboardDesktop
{
public:
    KeyboardDesktop();

    QString container() const { return m_container; }
    // The runtime folder the keyboard was started with (other fixtures may set XDG_RUNTIME_DIR).
    QString runtime() const { return m_dir + QStringLiteral("/home/runtime"); }
    QString stateFile() const { return m_container + QStringLiteral("/appState.json"); }
    QProcessEnvironment clientEnvironment() const;
    sonavra::Portal &portal() { return *m_portal; }
    sonavra::DarwinNotifier &notifier() { return *m_notifier; }

    // Makes the keyboard the active input method (the daemon starts it when needed).
    bool activateKeyboard();
    // A finished transcript for the keyboard, as the app hands it over.
    // announce false: written only; the caller posts portalUpdateFromApp itself.
    QUuid deliver(const QString &text, sonavra::InvocationSource source = sonavra::InvocationSource::keyboard(),
                  bool announce = true);
    void resetState();

private:
    QString m_dir;
    QString m_container;
    std::unique_ptr<sonavra::DarwinNotifier> m_notifier;
    std::unique_ptr<sonavra::Portal> m_portal;
};

// Whether the process has ended: gone, or dead and not yet reaped by its parent (a program
// the input-method daemon or another program started is not this test's child).
bool processEnded(qint64 pid);

// A text field program (Qt or GTK) on the desktop; it reports every change of its text.
class FieldClient
{
public:
    ~FieldClient();
    bool start(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment);
    // Waits until the field's text is `text`; false after the timeout (ms).
    bool waitForText(const QString &text, int timeoutMs = 30000);
    void setText(const QString &text);
    QString text() const { return m_text; }
    QString errors();

private:
    bool waitFor(const std::function<bool(const QJsonObject &)> &line, int timeoutMs);
    QProcess m_process;
    QByteArray m_buffer;
    QString m_text;
};

} // namespace keyboard::test
