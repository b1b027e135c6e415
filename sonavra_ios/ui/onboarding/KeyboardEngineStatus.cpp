/*
 * Asks the input method daemon whether it offers the engine and turns the answer into a state for
 * screens. check() runs on request and on each return to the front, and openSettings() sends the
 * user to the keyboard page.
 */
#include "ui/onboarding/KeyboardEngineStatus.h"

#include "platform/keyboardkit/EngineRegistration.h"
#include "platform/keyboardkit/IBusInputMethod.h"
#include "ui/onboarding/SystemSettings.h"

#include <QGuiApplication>

namespace sonavra {

KeyboardEngineStatus::KeyboardEngineStatus(QObject *parent)
    : QObject(parent), m_engineName(keyboardkit::EngineDescription().engineName)
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            check();
    });
}

void KeyboardEngineStatus::setEngineName(const QString &name)
{
    if (name == m_engineName)
        return;
    // The state still describes the old name until check() runs again.
    m_engineName = name;
    emit engineNameChanged();
}

void KeyboardEngineStatus::check()
{
    State next = Unknown;
    switch (keyboardkit::engineRegistration(m_engineName)) {
    case keyboardkit::EngineRegistration::registered:
        next = Ready;
        break;
    case keyboardkit::EngineRegistration::notRegistered:
        next = NotRegistered;
        break;
    case keyboardkit::EngineRegistration::daemonUnreachable:
        next = NoInputMethodDaemon;
        break;
    }
    // Signalled only on a real change, so returning to the front with the same answer does not
    // disturb bindings.
    if (next != m_state) {
        m_state = next;
        emit stateChanged();
    }
}

void KeyboardEngineStatus::openSettings()
{
    SystemSettings::open(SystemSettings::Page::keyboard);
    if (!m_hasOpenedSettings) {
        m_hasOpenedSettings = true;
        emit hasOpenedSettingsChanged();
    }
}

} // namespace sonavra
