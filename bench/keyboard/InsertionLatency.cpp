// 200 dictated results into a Qt field and 200 into a GTK field, each timed from the app's
// portalUpdateFromApp (posted once the result is in the shared state) to the field's change
// signal (the field prints its new text); prints the median and the 99th percentile of each.
#include "support/keyboard/KeyboardDesktop.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    keyboard::test::KeyboardDesktop desktop;
    desktop.resetState();
    if (!desktop.activateKeyboard()) {
        std::fputs("keyboard: the input method did not take the keyboard engine\n", stderr);
        return 1;
    }
    const struct
    {
        const char *name;
        QString program;
        QStringList arguments;
    } fields[] = {
        {"Qt", QStringLiteral(KEYBOARD_QT_FIELD), {}},
        {"GTK", QStringLiteral("/usr/bin/python3"), {QStringLiteral(KEYBOARD_GTK_FIELD)}},
    };
    for (const auto &kind : fields) {
        keyboard::test::FieldClient field;
        if (!field.start(kind.program, kind.arguments, desktop.clientEnvironment())) {
            std::fprintf(stderr, "keyboard: the %s field did not start\n", kind.name);
            return 1;
        }
        // The first result also waits for the keyboard to appear; it is not counted.
        desktop.deliver(QStringLiteral("warm"));
        if (!field.waitForText(QStringLiteral("Warm"), 10000))
            return 1;

        constexpr int kRuns = 200;
        QList<double> ms;
        for (int i = 0; i < kRuns; ++i) {
            const QString before = field.text();
            const QString expected = before + QStringLiteral(" word");
            desktop.deliver(QStringLiteral("word"), sonavra::InvocationSource::keyboard(), false);
            QElapsedTimer clock;
            clock.start();
            desktop.notifier().post(sonavra::DarwinNotification::portalUpdateFromApp);
            if (!field.waitForText(expected, 5000)) {
                std::fprintf(stderr, "keyboard: insertion %d did not arrive (field: %s)\n", i,
                             qPrintable(field.text()));
                return 1;
            }
            ms.append(clock.nsecsElapsed() / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        std::printf("keyboard insertion, app notification to %s field change, %d runs: median %.2f ms, p99 %.2f ms, "
                    "max %.2f ms\n",
                    kind.name, kRuns, ms[kRuns / 2], ms[int(kRuns * 0.99) - 1], ms.last());
    }
    return 0;
}
