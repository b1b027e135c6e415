#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace sonavra::SystemSettings {

// The pages of the desktop's settings that onboarding sends the user to.
enum class Page {
    sound,     // the inputs: which microphone is the default one, and whether it is muted
    keyboard,  // the input sources, where the keyboard's input method is added
    shortcuts, // the keyboard shortcuts, where a key is bound to a command
};

// Starts the desktop's settings program on that page (the first one installed of those the
// desktops ship); false when none is installed.
bool open(Page page);

// Replaces what open() does, for tests; an empty function restores the default.
void setOpener(std::function<bool(Page)> opener);

} // namespace sonavra::SystemSettings

namespace sonavra {

// The same for screens: `DesktopSettings.open(DesktopSettings.Keyboard)`.
class DesktopSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    enum Page { Sound, Keyboard, Shortcuts };
    Q_ENUM(Page)

    using QObject::QObject;
    Q_INVOKABLE bool open(Page page);
};

} // namespace sonavra
