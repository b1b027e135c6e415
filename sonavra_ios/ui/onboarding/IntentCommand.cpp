/*
 * Builds the command line for a desktop shortcut. program() settles on the bare name or a full
 * path, and toggleRecording() appends the fixed intent argument.
 */
#include "ui/onboarding/IntentCommand.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace sonavra {

namespace {

QString program()
{
    const QString name = QString::fromLatin1(IntentCommand::kCommandName);
    const QString started = qEnvironmentVariable(IntentCommand::kCommandVariable);
    if (started.isEmpty() || !QFileInfo(started).isExecutable())
        return name;
    const QString found = QStandardPaths::findExecutable(name);
    // Canonical paths resolve symbolic links, so a link on the search path that leads to the
    // started file counts as the same command and the bare name is enough.
    if (!found.isEmpty() && QFileInfo(found).canonicalFilePath() == QFileInfo(started).canonicalFilePath())
        return name;
    QString path = QFileInfo(started).absoluteFilePath();
    // A shortcut's command is split at blanks; quotes keep such a path whole.
    if (path.contains(QLatin1Char(' ')) || path.contains(QLatin1Char('\'')))
        path = QLatin1Char('"') + path.replace(QLatin1Char('"'), QLatin1String("\\\"")) + QLatin1Char('"');
    return path;
}

} // namespace

QString IntentCommand::toggleRecording()
{
    return program() + QStringLiteral(" --intent toggle-recording");
}

} // namespace sonavra
