/*
 * Finds the installed command relative to the running program's folder and adds the intent
 * argument, quoting the path for a shell when needed.
 */
#include "ui/onboarding/ToggleCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace sonavra {

namespace {

constexpr const char *kCommand = "sonavra-ios";

QString shellQuoted(const QString &path)
{
    static const QRegularExpression plain(QStringLiteral(R"(^[A-Za-z0-9_./+-]+$)"));
    if (plain.match(path).hasMatch())
        return path;
    QString quoted = path;
    // Inside single quotes a quote must close, be escaped and reopen: /opt/it's becomes
    // '/opt/it'\''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

QString ToggleCommand::text() const
{
    return commandFor(QCoreApplication::applicationDirPath());
}

QString ToggleCommand::commandFor(const QString &programFolder)
{
    QString command = QString::fromLatin1(kCommand);
    const QDir folder(programFolder);
    for (const QString &candidate : {folder.filePath(QLatin1String(kCommand)),
                                     folder.filePath(QStringLiteral("../../bin/") + QLatin1String(kCommand))}) {
        const QFileInfo file(candidate);
        // An empty folder would make QDir mean the working directory, so it must not match.
        if (!programFolder.isEmpty() && file.isFile() && file.isExecutable()) {
            // From /usr/libexec/sonavra the second candidate resolves to /usr/bin/sonavra-ios,
            // without the ".." steps.
            command = shellQuoted(file.canonicalFilePath());
            break;
        }
    }
    return command + QStringLiteral(" --intent toggle-recording");
}

} // namespace sonavra
