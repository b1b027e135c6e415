#include "ui/onboarding/SystemSettings.h"

#include "foundation/Log.h"

#include <QProcess>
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
    return {{"gnome-control-center", {QStringLiteral("keyboard")}},
            {"systemsettings", {QStringLiteral("kcm_kimpanel")}},
            {"ibus-setup", {}}};
}

bool openInstalled(Page page)
{
    for (const Program &program : programsFor(page)) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program.name));
        if (path.isEmpty())
            continue;
        if (QProcess::startDetached(path, program.arguments))
            return true;
        Log::error(QStringLiteral("Could not start %1").arg(path));
    }
    return false;
}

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
    return SystemSettings::open(page == Sound ? SystemSettings::Page::sound : SystemSettings::Page::keyboard);
}

} // namespace sonavra
