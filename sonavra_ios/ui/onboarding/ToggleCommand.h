#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// The command line a desktop shortcut runs to toggle a recording: the installed command by its
// absolute path, so that a key bound to it works wherever the program is installed, also when
// that folder is not on PATH.
class ToggleCommand : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString text READ text CONSTANT)

public:
    using QObject::QObject;

    // For the running program.
    QString text() const;
    // For a program in `programFolder`: the command beside it (a build tree) or in the bin
    // folder of its prefix (the program proper lives in libexec/sonavra); the bare name, found
    // on PATH, when neither is there. A path with characters a shell reads is quoted.
    static QString commandFor(const QString &programFolder);
};

} // namespace sonavra
