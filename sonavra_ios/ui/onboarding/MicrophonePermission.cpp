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
    // An input plugged in or taken away while the page is up shows at once.
    connect(&m_sources, &AudioSources::changed, this, &MicrophonePermission::read);
    connect(&m_devices, &QMediaDevices::audioInputsChanged, this, &MicrophonePermission::read);
}

bool MicrophonePermission::hasAnyInput()
{
    const AudioSources::Count sources = AudioSources::list();
    return sources.known ? sources.total() > 0 : hasDefaultInput();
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
    if (!hasAnyInput())
        setStatus(NoInput);
    else if (m_status != Granted)
        setStatus(Undetermined);
}

bool MicrophonePermission::request()
{
    if (defaultInputOpens()) {
        setStatus(Granted);
        return true;
    }
    // Nothing on a desktop asks for access: an input the media layer does not list (a monitor)
    // is still one the user chose to have.
    if (!hasDefaultInput()) {
        const bool any = hasAnyInput();
        setStatus(any ? Granted : NoInput);
        return any;
    }
    setStatus(Denied);
    return false;
}

void MicrophonePermission::openSettings()
{
    const bool unavailable = !SystemSettings::open(SystemSettings::Page::sound);
    if (unavailable != m_settingsUnavailable) {
        m_settingsUnavailable = unavailable;
        emit settingsUnavailableChanged();
    }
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
