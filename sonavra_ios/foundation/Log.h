#pragma once

#include <QString>
#include <QVariantMap>

#include <exception>
#include <optional>
#include "foundation/SourceLocation.h"

namespace sonavra {

// An error attached to a Log::write call: what the error report and the log line need of it.
struct LogError
{
    QString domain;
    qint64 code = 0;
    QString description; // for people; also the log line's suffix
    QVariantMap userInfo;

    static LogError from(const std::exception &error); // sonavra::Error keeps domain and code
    static LogError fromText(const QString &description, const QString &domain = QStringLiteral("sonavra"),
                             qint64 code = 0);
};

// The logging front end. Lines read "[<app name>][<module>/<file>:<line>] <message>" and go to
// Qt's message handler (stderr or the journal) under the category AppEnvironment::logger().
// The caller's position is filled in by the default argument, so a call is just
//     Log::info("Loaded " + QString::number(n) + " modes");
//     Log::write("Could not create directory: " + name, error);
// Every message and error text passes through redactSecrets() first; still, never put an API key
// or a token into a message. Wrap what the user said or typed in Log::sensitive(): error reports
// and release-build log lines show "<private>" in its place.
class Log
{
public:
    enum class Level { Info, Error };

    // Failures that are caught and not shown to the user: reported to the local error reports
    // (always, even when the error level is disabled), then logged at the error level.
    static void write(const QString &message, SourceLocation where = SourceLocation::current());
    static void write(const QString &message, const std::exception &error,
                      SourceLocation where = SourceLocation::current());
    static void write(const QString &message, const LogError &error, SourceLocation where = SourceLocation::current());

    static void error(const QString &message, SourceLocation where = SourceLocation::current());
    static void info(const QString &message, SourceLocation where = SourceLocation::current());

    // The shared writer of error() and info(); formats nothing when the level is disabled.
    static void emitEntry(const QString &message, const QString &file, int line, Level level);
    // The error-report step of write().
    static void report(const QString &message, const std::optional<LogError> &error, const QString &file, int line,
                       const QString &function);

    // Marks user content (a transcript, a prompt, a file name) inside a message.
    static QString sensitive(const QString &text);
    // The message with sensitive parts kept (reveal) or replaced by "<private>".
    static QString resolveSensitive(const QString &message, bool reveal);

    // The app display name of every line (Bundle::main().displayName()).
    static QString appDisplayName();
    // "/src/sonavra_ios/foundation/Disk.cpp" -> "foundation/Disk.cpp".
    static QString moduleRelativePath(const char *path);
    // The line as written, without the category prefix the message handler may add.
    static QString formatLine(const QString &file, int line, const QString &message);

    // Longest message or error text an error report keeps, in characters.
    static constexpr int kMaxReportedText = 1000;

private:
    static void writeImpl(const QString &message, const std::optional<LogError> &error, const SourceLocation &where);
};

} // namespace sonavra
