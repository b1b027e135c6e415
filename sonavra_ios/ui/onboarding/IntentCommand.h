#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// The command line a desktop shortcut runs to toggle a recording. It names the program by its
// bare name where the search path finds this very command, else by the full path of the
// command that started the program (an install whose bin folder is not on the path), so a key
// bound to it starts this program either way.
class IntentCommand : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString toggleRecording READ toggleRecording CONSTANT)

public:
    // Set by the command users run, for the program it becomes.
    static constexpr const char *kCommandVariable = "SONAVRA_COMMAND";
    static constexpr const char *kCommandName = "sonavra-ios";

    using QObject::QObject;
    static QString toggleRecording();
};

} // namespace sonavra
