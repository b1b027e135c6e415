/*
 * Opens a page of the desktop's settings by trying a short list of known programs in order. Both
 * the free open() and DesktopSettings::open() end in the same opener, so a replacement set by
 * setOpener() catches calls from C++ and from screens alike.
 */
#include "ui/onboarding/SystemSettings.h"

#include "foundation/Log.h"
#include "platform/keyboardkit/X11Windows.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>

namespace sonavra::SystemSettings {

namespace {

struct Program
{
    const char *name;
    QStringList arguments;
};

QList<Program> programsFor(Page page)
{
    if (page == Page::sound)
        return {{"gnome-control-center", {QStringLiteral("sound")}},
                {"systemsettings", {QStringLiteral("kcm_pulseaudio")}},
                {"pavucontrol", {QStringLiteral("--tab=4")}}};
    if (page == Page::shortcuts)
        return {{"gnome-control-center", {QStringLiteral("keyboard")}},
                {"systemsettings", {QStringLiteral("kcm_keys")}},
                {"xfce4-keyboard-settings", {}}};
    // Reached for Page::keyboard, the one value not handled above.
    return {{"gnome-control-center", {QStringLiteral("keyboard")}},
            {"systemsettings", {QStringLiteral("kcm_kimpanel")}},
            {"ibus-setup", {}}};
}

// Started on the user's request, the program is to come up in front of this window: it gets a
// startup id of this moment (and no id or token this program was itself started with).
bool startInFront(const QString &path, const QStringList &arguments)
{
    // The variables go first, so when no new id can be made the program starts with neither
    // instead of inheriting stale ones.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
    environment.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
    if (const std::optional<QByteArray> id = keyboardkit::newStartupId(path)) {
        environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QString::fromLatin1(*id));
        environment.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QString::fromLatin1(*id));
    }
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    // Detached, the settings program outlives both this QProcess and the app; true means only that
    // it started.
    return process.startDetached();
}

bool openInstalled(Page page)
{
    for (const Program &program : programsFor(page)) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program.name));
        if (path.isEmpty())
            continue;
        // A program that is installed but fails to start is logged, and the next one in the list
        // gets its turn.
        if (startInFront(path, program.arguments))
            return true;
        Log::error(QStringLiteral("Could not start %1").arg(path));
    }
    return false;
}

// Made on first use and shared by open() and setOpener(). An empty function tests false, which is
// how open() knows to use openInstalled().
std::function<bool(Page)> &opener()
{
    static std::function<bool(Page)> current;
    return current;
}

} // namespace

bool open(Page page)
{
    return opener() ? opener()(page) : openInstalled(page);
}

void setOpener(std::function<bool(Page)> replacement)
{
    opener() = std::move(replacement);
}

} // namespace sonavra::SystemSettings

namespace sonavra {

bool DesktopSettings::open(Page page)
{
    switch (page) {
    case Sound:
        return SystemSettings::open(SystemSettings::Page::sound);
    case Keyboard:
        return SystemSettings::open(SystemSettings::Page::keyboard);
    case Shortcuts:
        // Shortcuts leaves the switch for the return below, which also gives the function a result
        // on every path.
        break;
    }
    return SystemSettings::open(SystemSettings::Page::shortcuts);
}

} // namespace sonavra
