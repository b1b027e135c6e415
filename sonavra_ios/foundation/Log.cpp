/*
 * Sends messages down two paths, the log line and the error report, each with its own level of
 * redaction. error() and info() produce a line only; the write() overloads turn their error into a
 * LogError and meet in writeImpl(), which reports first and logs second. User content travels
 * inside the message between two marker characters and is resolved late, because a debug line may
 * show it while a report may not. Callers therefore pass raw text, and the redaction happens here.
 */
#include "foundation/Log.h"

#include "foundation/AppEnvironment.h"
#include "foundation/Bundle.h"
#include "foundation/Error.h"
#include "foundation/Redact.h"
#include "platform/crash/CrashReporter.h"

#include <QMessageLogger>

#include <cstring>
#include <typeinfo>

namespace sonavra {

namespace {

// Private-use characters that delimit sensitive parts; they never reach a line or a report.
constexpr char16_t kSensitiveStart = u'\uE000';
constexpr char16_t kSensitiveEnd = u'\uE001';

// What a log line shows: sensitive parts only in debug builds, secrets never.
QString forLine(const QString &text)
{
    // Markers are resolved first, so that secrets inside revealed user content are still searched
    // for.
    return redactSecrets(Log::resolveSensitive(text, AppEnvironment::isDebug()));
}

QString bounded(const QString &text)
{
    // Sensitive parts are hidden here even in debug builds. Redaction comes before the cut below,
    // since a secret sliced in half might no longer be recognized.
    const QString clean = redactPaths(redactSecrets(Log::resolveSensitive(text, false)));
    if (clean.size() <= Log::kMaxReportedText)
        return clean;
    // The note gives the length after redaction. A text of 1200 characters keeps its first 1000
    // and ends in "… (1200 characters)", so the result is slightly longer than the limit.
    return clean.left(Log::kMaxReportedText) + QStringLiteral("… (") + QString::number(clean.size())
           + QStringLiteral(" characters)");
}

bool enabled(Log::Level level)
{
    const QLoggingCategory &category = AppEnvironment::logger();
    return level == Log::Level::Info ? category.isInfoEnabled() : category.isCriticalEnabled();
}

void send(Log::Level level, const QString &file, int line, const char *function, const QString &text)
{
    // QMessageLogger keeps the pointer without copying, so this array has to live until the
    // message is sent.
    const QByteArray fileUtf8 = file.toUtf8();
    QMessageLogger logger(fileUtf8.constData(), line, function, AppEnvironment::logger().categoryName());
    // The text goes in as an argument, not as the format, so a percent sign in a message is
    // printed literally.
    if (level == Log::Level::Info)
        logger.info("%s", text.toUtf8().constData());
    else
        logger.critical("%s", text.toUtf8().constData());
}

} // namespace

LogError LogError::from(const std::exception &error)
{
    // The app's own errors supply the longer logDescription(). Other exceptions have no domain or
    // code, so the runtime type name stands in for the domain, in whatever form the compiler gives
    // it, and the code is 0.
    if (const auto *own = dynamic_cast<const Error *>(&error))
        return LogError{own->domain(), own->code(), own->logDescription(), {}};
    return LogError{QString::fromLatin1(typeid(error).name()), 0, QString::fromUtf8(error.what()), {}};
}

LogError LogError::fromText(const QString &description, const QString &domain, qint64 code)
{
    return LogError{domain, code, description, {}};
}

QString Log::sensitive(const QString &text)
{
    return QChar(kSensitiveStart) + text + QChar(kSensitiveEnd);
}

QString Log::resolveSensitive(const QString &message, bool reveal)
{
    if (!message.contains(QChar(kSensitiveStart)))
        return message;
    QString out;
    out.reserve(message.size());
    // Counts open markers, so nested calls of sensitive() collapse into one placeholder: "a", a
    // marked "b" holding a marked "c", then "d" gives "a<private>d". A start marker that is never
    // closed hides the rest of the text.
    int depth = 0;
    for (QChar c : message) {
        if (c == QChar(kSensitiveStart)) {
            if (depth++ == 0 && !reveal)
                out += QStringLiteral("<private>");
        } else if (c == QChar(kSensitiveEnd)) {
            // Clamped at zero: after a stray end marker a negative depth would let the next start
            // marker pass without hiding what follows.
            depth = std::max(0, depth - 1);
        } else if (depth == 0 || reveal) {
            out += c;
        }
    }
    return out;
}

QString Log::appDisplayName()
{
    static const QString name = Bundle::main().displayName();
    return name;
}

QString Log::moduleRelativePath(const char *path)
{
    const QString full = QString::fromUtf8(path);
    const qsizetype last = full.lastIndexOf('/');
    // Covers a path with no slash and one whose only slash comes first. In the second case last -
    // 1 would be -1, which lastIndexOf() reads as the final character.
    if (last <= 0)
        return full;
    const qsizetype folder = full.lastIndexOf('/', last - 1);
    // With a single folder in front, as in "foundation/Disk.cpp", folder is -1 and the whole path
    // is returned.
    return full.mid(folder + 1);
}

QString Log::formatLine(const QString &file, int line, const QString &message)
{
    return QLatin1Char('[') + appDisplayName() + QStringLiteral("][") + file + QLatin1Char(':') + QString::number(line)
           + QStringLiteral("] ") + message;
}

void Log::emitEntry(const QString &message, const QString &file, int line, Level level)
{
    if (!enabled(level))
        return;
    send(level, file, line, nullptr, formatLine(file, line, forLine(message)));
}

void Log::error(const QString &message, SourceLocation where)
{
    // Checked here as well as in emitEntry(), so a disabled level does not even pay for the path;
    // emitEntry() keeps its own check because it can be called directly.
    if (!enabled(Level::Error))
        return;
    emitEntry(message, moduleRelativePath(where.file_name()), int(where.line()), Level::Error);
}

void Log::info(const QString &message, SourceLocation where)
{
    if (!enabled(Level::Info))
        return;
    emitEntry(message, moduleRelativePath(where.file_name()), int(where.line()), Level::Info);
}

void Log::write(const QString &message, SourceLocation where)
{
    writeImpl(message, std::nullopt, where);
}

void Log::write(const QString &message, const std::exception &error, SourceLocation where)
{
    writeImpl(message, LogError::from(error), where);
}

void Log::write(const QString &message, const LogError &error, SourceLocation where)
{
    writeImpl(message, error, where);
}

void Log::writeImpl(const QString &message, const std::optional<LogError> &error, const SourceLocation &where)
{
    const QString file = moduleRelativePath(where.file_name());
    const int line = int(where.line());
    // Must stay ahead of the level check, or disabling the error level would also silence the
    // reports.
    report(message, error, file, line, QString::fromUtf8(where.function_name()));
    if (!enabled(Level::Error))
        return;
    QString text = forLine(message);
    // Message and description are redacted separately, so an unclosed marker in the message cannot
    // swallow the error text.
    if (error)
        text += QStringLiteral(": ") + forLine(error->description);
    send(Level::Error, file, line, where.function_name(), formatLine(file, line, text));
}

void Log::report(const QString &rawMessage, const std::optional<LogError> &error, const QString &file, int line,
                 const QString &function)
{
    // Reports keep secrets out and stay short, so that no transcript rides along whole.
    const QString message = bounded(rawMessage);
    const std::optional<QString> description = error ? std::optional<QString>(bounded(error->description))
                                                     : std::nullopt;
    // Captures locals by reference, so it must not be called after report() returns.
    auto configure = [&](crash::Scope &scope) {
        scope.setLevel(crash::Level::Error);
        QMap<QString, QString> metadata{
            {"message", message}, {"source", file + QLatin1Char(':') + QString::number(line)}, {"function", function}};
        if (description)
            metadata["error"] = *description;
        scope.setContext(QStringLiteral("Log Metadata"), metadata);
        // The line number and message text are left out of both fingerprints, so moving code
        // within a file or a changing number in the text does not alter these parts.
        if (error)
            scope.setFingerprint({QStringLiteral("{{ default }}"), file, function});
        else
            scope.setFingerprint({file, function});
    };

    crash::CrashReporter &reporter = crash::CrashReporter::shared();
    if (!error) {
        reporter.captureMessage(message, configure);
        return;
    }
    // A description that already begins with its own domain header is not appended. Otherwise
    // "Save failed" with "disk full" becomes "Save failed: disk full". The dereference is valid
    // because description is set whenever error is.
    const QString eventText = description->startsWith(QLatin1String("Error Domain="))
                                  ? message
                                  : message + QStringLiteral(": ") + *description;
    QVariantMap userInfo;
    for (auto it = error->userInfo.cbegin(); it != error->userInfo.cend(); ++it)
        userInfo.insert(it.key(), it.value().typeId() == QMetaType::QString ? QVariant(bounded(it.value().toString()))
                                                                            : it.value());
    // Read after the loop, so an existing string has already been redacted and shortened. The
    // event text is put in front of it; a missing or non-string value is replaced.
    const QString key = QStringLiteral("debugDescription");
    const QVariant existing = userInfo.value(key);
    userInfo[key] = existing.typeId() == QMetaType::QString ? eventText + QStringLiteral(": ") + existing.toString()
                                                            : eventText;
    reporter.captureError(crash::ReportedError{error->domain, error->code, userInfo}, configure);
}

} // namespace sonavra
