#include "ui/onboarding/MicrophonePermission.h"

#include "recording/audio/AudioInputBackend.h"
#include "ui/onboarding/SystemSettings.h"

#include <QGuiApplication>

#include <exception>

namespace sonavra {

MicrophonePermission::MicrophonePermission(QObject *parent) : QObject(parent)
{
    // Back from the settings the user was sent to: what they changed there shows at once.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && m_hasOpenedSettings)
            read();
    });
}

bool MicrophonePermission::hasDefaultInput()
{
    return makeQtAudioInputBackend()->defaultInput().has_value();
}

bool MicrophonePermission::defaultInputOpens()
{
    const std::unique_ptr<AudioInputBackend> backend = makeQtAudioInputBackend();
    const std::unique_ptr<CaptureStream> stream = backend->openStream();
    if (!stream)
        return false;
    try {
        stream->start([](std::span<const float>) {});
    } catch (const std::exception &) {
        return false;
    }
    stream->stop();
    return true;
}

void MicrophonePermission::read()
{
    if (!hasDefaultInput())
        setStatus(Denied);
    else if (m_status != Granted)
        setStatus(Undetermined);
}

bool MicrophonePermission::request()
{
    const bool granted = defaultInputOpens();
    setStatus(granted ? Granted : Denied);
    return granted;
}

void MicrophonePermission::openSettings()
{
    SystemSettings::open(SystemSettings::Page::sound);
    if (!m_hasOpenedSettings) {
        m_hasOpenedSettings = true;
        emit hasOpenedSettingsChanged();
    }
}

void MicrophonePermission::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

} // namespace sonavra
