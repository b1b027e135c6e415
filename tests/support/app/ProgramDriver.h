#pragma once

#include "app/SonavraApp.h"
#include "shell/app/WindowFit.h"
#include "support/screens/WindowDriver.h"

#include <QQuickWindow>
#include <QScreen>

#include <QString>
#include <QTextStream>

#include <functional>
#include <utility>

namespace sonavra::test {

// The frame of a driver program (tests/app/drivers): the program's state and window, started the
// way sonavra-ios starts them inside the driver's QApplication, handed to the driver's steps.
// Failures go to stderr under the driver's name. A header over app_entry and the window driver,
// which the driver programs link (the program rig's tests do not).
class ProgramDriver
{
public:
    using Steps = std::function<int(SonavraApp &, const WindowDriver &)>;

    explicit ProgramDriver(QString name) : m_name(std::move(name)) {}

    // Says what went wrong; the driver's exit code for it.
    int fail(const QString &message) const
    {
        QTextStream(stderr) << m_name << ": " << message << '\n';
        return 1;
    }

    // Builds the state and the window, lets them settle and runs the steps; their exit code, or
    // a failure when the window cannot be built. Everything is gone again when it returns.
    int run(const Steps &steps) const
    {
        SonavraApp app;
        if (!app.show())
            return fail(QStringLiteral("the window could not be built"));
        const WindowDriver ui(WindowDriver::windowOf(app.engine()));
        if (!ui.window())
            return fail(QStringLiteral("no window"));
        // The program opens at the size the screen has room for...
        const QSize opened = ui.window()->size();
        const QSize fitted = fittedWindowSize(ui.window()->screen()->availableGeometry().size());
        if (opened != fitted)
            return fail(QStringLiteral("the window opened at %1 x %2, not %3 x %4 for its screen")
                            .arg(opened.width())
                            .arg(opened.height())
                            .arg(fitted.width())
                            .arg(fitted.height()));
        // ...and the drivers' steps go as on the phone the screens are drawn for.
        ui.window()->resize(kPhoneWindowSize);
        ui.settle();
        return steps(app, ui);
    }

private:
    QString m_name;
};

} // namespace sonavra::test
