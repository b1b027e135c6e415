#pragma once

#include "ui/onboarding/AudioSources.h"

#include <QMediaDevices>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// Microphone access as the desktop has it: there is no prompt to answer. Without any input
// (the sound server's monitors of outputs count as inputs) the page says there is no
// microphone; an input the media layer lists but cannot open is refused (denied); any other
// input lets the user go on. Reading happens when the page is shown, whenever the sound
// server adds or removes an input or changes the default one, and, once the user was sent to
// the settings, on every return of the app to the front.
class MicrophonePermission : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool hasOpenedSettings READ hasOpenedSettings NOTIFY hasOpenedSettingsChanged)
    // The last try to open the sound settings found no program to open them with.
    Q_PROPERTY(bool settingsUnavailable READ settingsUnavailable NOTIFY settingsUnavailableChanged)

public:
    enum Status { Granted, Denied, Undetermined, NoInput };
    Q_ENUM(Status)

    explicit MicrophonePermission(QObject *parent = nullptr);

    Status status() const { return m_status; }
    bool hasOpenedSettings() const { return m_hasOpenedSettings; }
    bool settingsUnavailable() const { return m_settingsUnavailable; }

    // No input of any kind: no input. One that already opened on this page stays granted;
    // otherwise undetermined, until a request opens it.
    Q_INVOKABLE void read();
    // Opens and closes the default input; true (granted) when it delivered a started stream,
    // or when the only inputs are ones the media layer does not list (monitors).
    Q_INVOKABLE bool request();
    // The desktop's sound settings; marks that the user was sent there, even when none opens,
    // and whether none could be opened.
    Q_INVOKABLE void openSettings();

    // The platform's answers, separate so that tests can see what the page is told.
    static bool hasDefaultInput();
    static bool defaultInputOpens();
    // Any input at all: the sound server's sources, monitors included, or else the media
    // layer's default input.
    static bool hasAnyInput();

signals:
    void statusChanged();
    void hasOpenedSettingsChanged();
    void settingsUnavailableChanged();

private:
    void setStatus(Status status);

    AudioSources m_sources;
    QMediaDevices m_devices;
    Status m_status = Undetermined;
    bool m_hasOpenedSettings = false;
    bool m_settingsUnavailable = false;
};

} // namespace sonavra
