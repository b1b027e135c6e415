// The process-wide bridge objects, placed in the app-group container.
#include "shell/bridge/AudioLevel.h"
#include "shell/bridge/DarwinNotifier.h"
#include "shell/bridge/Portal.h"

#include "foundation/AppEnvironment.h"
#include "foundation/Disk.h"
#include "foundation/Log.h"

namespace sonavra {

namespace {

// Notifications are not stored in the container, but the container names their channel, so
// two containers (two installations) never hear each other.
QString channelKey()
{
    return Disk::container().value_or(QString::fromLatin1(Disk::kAppGroup));
}

QString stateFilePath()
{
    if (const auto file = Disk::sharedStateFile())
        return *file;
    Log::write(QStringLiteral("Failed to access app group container. Falling back to temp directory."));
    return Portal::fallbackFilePath();
}

} // namespace

DarwinNotifier &DarwinNotifier::app()
{
    static auto *shared = new DarwinNotifier(appObservedKinds(), AppEnvironment::hostBundleIdentifier(), channelKey());
    return *shared;
}

DarwinNotifier &DarwinNotifier::keyboard()
{
    static auto *shared = new DarwinNotifier(keyboardObservedKinds(), AppEnvironment::hostBundleIdentifier(),
                                             channelKey());
    return *shared;
}

Portal &Portal::app()
{
    static auto *shared = new Portal(Source::app, stateFilePath(), &DarwinNotifier::app());
    return *shared;
}

Portal &Portal::keyboard()
{
    static auto *shared = new Portal(Source::keyboard, stateFilePath(), &DarwinNotifier::keyboard());
    return *shared;
}

AudioLevel &AudioLevel::shared()
{
    static auto *shared = new AudioLevel(Disk::audioLevelFile().value_or(QString()));
    return *shared;
}

} // namespace sonavra
