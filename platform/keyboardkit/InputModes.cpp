/*
 * Turns the system's interface languages into the list of languages to type in, keeping their
 * order and any duplicates.
 */
#include "platform/keyboardkit/InputModes.h"

#include <QLocale>

namespace sonavra::keyboardkit {

QStringList inputModeLanguages(const QStringList &uiLanguages)
{
    QStringList languages;
    for (const QString &language : uiLanguages) {
        // The shortened name serves the test alone: "C.UTF-8" gives "C" and is dropped, a kept
        // language stays whole.
        const QString base = language.section(QLatin1Char('.'), 0, 0); // "C.UTF-8"
        if (base.isEmpty() || base == QLatin1String("C") || base == QLatin1String("POSIX"))
            continue;
        languages << language;
    }
    return languages;
}

QStringList activeInputModeLanguages()
{
    return inputModeLanguages(QLocale::system().uiLanguages());
}

} // namespace sonavra::keyboardkit
