/*
 * Writes the key sound setting as off in the app group's settings, which create() fetches through
 * the engine; without them create() returns null.
 */
#include "ui/onboarding/KeyFeedback.h"

#include "platform/keyboardkit/ToolkitSettings.h"
#include "ui/state/StateAccess.h"

#include <QSettings>

namespace sonavra {

KeyFeedback::KeyFeedback(QSettings *suite, QObject *parent) : QObject(parent), m_suite(suite) {}

KeyFeedback *KeyFeedback::create(QQmlEngine *, QJSEngine *engine)
{
    QSettings *suite = StateAccess::requireAppGroupDefaults(engine, "KeyFeedback");
    return suite ? new KeyFeedback(suite) : nullptr;
}

void KeyFeedback::switchOff()
{
    // The QPointer turns null when the settings object is destroyed.
    if (!m_suite)
        return;
    m_suite->setValue(keyboardkit::toolkitsettings::audioFeedbackKey, false);
    m_suite->sync(); // the keyboard program reads the file
}

} // namespace sonavra
