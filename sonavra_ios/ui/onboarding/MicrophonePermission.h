#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// Microphone access as the desktop has it: there is no prompt, the default input is either
// there and opens, or it does not. Reading looks for a default input (what the recorder asks
// before a take); requesting opens it through the audio layer, so a present but unusable
// input is refused too. Once the user was sent to the settings, every return of the app to
// the front reads again.
class MicrophonePermission : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool hasOpenedSettings READ hasOpenedSettings NOTIFY hasOpenedSettingsChanged)

public:
    enum Status { Granted, Denied, Undetermined };
    Q_ENUM(Status)

    explicit MicrophonePermission(QObject *parent = nullptr);

    Status status() const { return m_status; }
    bool hasOpenedSettings() const { return m_hasOpenedSettings; }

    // No default input: denied. One that already opened on this page stays granted;
    // otherwise undetermined, until a request opens it.
    Q_INVOKABLE void read();
    // Opens and closes the default input; true (granted) when it delivered a started stream.
    Q_INVOKABLE bool request();
    // The desktop's sound settings; marks that the user was sent there, even when none opens.
    Q_INVOKABLE void openSettings();

    // The platform's answers, separate so that tests can see what the page is told.
    static bool hasDefaultInput();
    static bool defaultInputOpens();

signals:
    void statusChanged();
    void hasOpenedSettingsChanged();

private:
    void setStatus(Status status);

    Status m_status = Undetermined;
    bool m_hasOpenedSettings = false;
};

} // namespace sonavra
