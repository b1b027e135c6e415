#pragma once

#include "foundation/Error.h"

#include <QJsonObject>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace sonavra {

class LaunchRequestError : public Error
{
public:
    explicit LaunchRequestError(QString message) : m_message(std::move(message)) {}
    QString domain() const override { return QStringLiteral("LaunchRequest"); }
    qint64 code() const override { return 1; }
    QString localizedDescription() const override { return m_message; }

private:
    QString m_message;
};

// What one start of the program asks for:
//   sonavra-ios                      open the window
//   sonavra-ios <url>                open a link of the app's scheme
//   sonavra-ios --transcribe-file F  the transcribe-file link for F, encoded
//   sonavra-ios --intent toggle-recording [--mode NAME] [--release-mic]
struct LaunchRequest
{
    enum class Kind { open, url, toggleRecording };

    Kind kind = Kind::open;
    QUrl url;                        // url
    std::optional<QString> modeName; // toggleRecording
    bool releaseMic = false;         // toggleRecording

    bool operator==(const LaunchRequest &) const = default;

    // The arguments after the program name; Qt's own options are already removed.
    // Throws LaunchRequestError for anything else, with a message for the user.
    static LaunchRequest parse(const QStringList &arguments);

    // The form sent to the running instance.
    QJsonObject toJson() const;
    static LaunchRequest fromJson(const QJsonObject &json); // throws LaunchRequestError

    static QString usage();
    // sonavra://transcribe-file?path=… for the path, every reserved character percent-encoded.
    static QUrl transcribeFileLink(const QString &path);
    // Longer links are refused before they are sent; no path or action comes near it.
    static constexpr int kMaxLinkLength = 16 * 1024; // characters
};

} // namespace sonavra
