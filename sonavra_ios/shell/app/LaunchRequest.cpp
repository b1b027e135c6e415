/*
 * Turns command-line arguments into a LaunchRequest and carries that request to and from JSON.
 * parse() looks at the first argument in a fixed order: the intent, the file option, any other
 * dash, then a single link. A file is rewritten as a link, so both travel as Kind::url and need no
 * separate JSON form. toJson() and fromJson() share their key names and kind strings, so a change
 * to one has to be made in the other. Input that parse() or fromJson() rejects ends in a
 * LaunchRequestError rather than a half-filled request.
 */
#include "shell/app/LaunchRequest.h"

#include "foundation/AppEnvironment.h"
#include "shell/bridge/AppInstance.h"

#include <QFileInfo>

namespace sonavra {

QString LaunchRequest::usage()
{
    // One arg() call fills every %1, because QString::arg replaces all occurrences of the
    // lowest-numbered marker. A %2 added to the text would need a second arg().
    return QStringLiteral("usage: sonavra-ios [LINK]\n"
                          "       sonavra-ios --transcribe-file FILE\n"
                          "       sonavra-ios --intent toggle-recording [--mode NAME] [--release-mic]\n"
                          "       sonavra-ios --help | --version\n"
                          "\n"
                          "Without arguments the window opens; a later start hands its request to the running\n"
                          "program and prints the answer.\n"
                          "\n"
                          "Links:\n"
                          "  %1://record                    start or stop a take\n"
                          "  %1://stop                      stop the take and release the microphone\n"
                          "  %1://keyboard                  record for the keyboard program\n"
                          "  %1://transcribe-file?path=FILE transcribe a shared copy in the app's container\n"
                          "                                     (FILE percent-encoded; --transcribe-file does that)\n"
                          "\n"
                          "Intents:\n"
                          "  --intent toggle-recording      start a take, or stop it and print its text\n"
                          "    --mode NAME                  use the mode of that name\n"
                          "    --release-mic                release the microphone after the take\n"
                          "\n"
                          "Examples:\n"
                          "  sonavra-ios %1://record\n"
                          "  sonavra-ios --transcribe-file \"$CONTAINER/shared_audio_<UUID>_memo.wav\"\n"
                          "  sonavra-ios --intent toggle-recording --mode Email")
        .arg(AppEnvironment::urlScheme());
}

QUrl LaunchRequest::transcribeFileLink(const QString &path)
{
    return AppInstance::transcribeFileLink(path);
}

LaunchRequest LaunchRequest::parse(const QStringList &arguments)
{
    LaunchRequest request;
    // No arguments leave the defaults, and the default kind is open.
    if (arguments.isEmpty())
        return request;
    if (arguments.first() == QStringLiteral("--intent")) {
        if (arguments.size() < 2 || arguments.at(1) != QStringLiteral("toggle-recording"))
            throw LaunchRequestError(QStringLiteral("Unknown intent; the one intent is toggle-recording"));
        request.kind = Kind::toggleRecording;
        // Starts at 2, past --intent and its name. The options may come in either order, and a
        // repeated --mode keeps the last name.
        for (qsizetype i = 2; i < arguments.size(); ++i) {
            const QString &argument = arguments.at(i);
            if (argument == QStringLiteral("--release-mic")) {
                request.releaseMic = true;
            } else if (argument == QStringLiteral("--mode")) {
                if (i + 1 >= arguments.size())
                    throw LaunchRequestError(QStringLiteral("--mode needs a mode name"));
                // The ++i consumes the name so that the loop does not read it as an option: with
                // "--intent toggle-recording --mode Email", i goes from 2 to 3 here and the loop
                // then ends at 4.
                request.modeName = arguments.at(++i);
            } else {
                throw LaunchRequestError(QStringLiteral("Unknown option: ") + argument);
            }
        }
        return request;
    }
    if (arguments.first() == QStringLiteral("--transcribe-file")) {
        if (arguments.size() != 2 || arguments.at(1).isEmpty())
            throw LaunchRequestError(QStringLiteral("--transcribe-file needs one file"));
        request.kind = Kind::url;
        // The path is made absolute against this process's working directory, because the running
        // program that may receive the request can have a different one. QFileInfo does this for a
        // file that does not exist too.
        request.url = transcribeFileLink(QFileInfo(arguments.at(1)).absoluteFilePath());
        return request;
    }
    // Has to come after the two known options, since it refuses whatever else begins with a dash
    // before it could be taken for a link.
    if (arguments.first().startsWith(QLatin1Char('-')))
        throw LaunchRequestError(QStringLiteral("Unknown option: ") + arguments.first());
    if (arguments.size() != 1)
        throw LaunchRequestError(QStringLiteral("Expected one link"));
    // Measured before the text is parsed as a URL. The limit is inclusive: 16384 characters pass,
    // 16385 are refused.
    if (arguments.first().size() > kMaxLinkLength)
        throw LaunchRequestError(QStringLiteral("The link is longer than %1 characters").arg(kMaxLinkLength));
    // StrictMode makes a malformed link invalid, where the default mode would try to repair it.
    // QUrl holds the scheme in lower case, so the comparison below ignores case and also matches
    // if urlScheme() contains capitals.
    const QUrl url(arguments.first(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(AppEnvironment::urlScheme(), Qt::CaseInsensitive) != 0)
        throw LaunchRequestError(QStringLiteral("Not a link of the %1 scheme").arg(AppEnvironment::urlScheme()));
    request.kind = Kind::url;
    request.url = url;
    return request;
}

QJsonObject LaunchRequest::toJson() const
{
    switch (kind) {
    case Kind::open:
        return {{QStringLiteral("kind"), QStringLiteral("open")}};
    case Kind::url:
        // The encoded form keeps percent-escapes intact, so fromEncoded() on the other side
        // rebuilds the same URL; a decoded path could contain characters that read as delimiters.
        return {{QStringLiteral("kind"), QStringLiteral("url")},
                {QStringLiteral("url"), QString::fromUtf8(url.toEncoded())}};
    case Kind::toggleRecording: {
        QJsonObject json{{QStringLiteral("kind"), QStringLiteral("toggle-recording")},
                         {QStringLiteral("releaseMic"), releaseMic}};
        // The key is left out when no mode was named, so fromJson() can tell "no mode" from an
        // empty name.
        if (modeName)
            json.insert(QStringLiteral("modeName"), *modeName);
        return json;
    }
    }
    return {};
}

LaunchRequest LaunchRequest::fromJson(const QJsonObject &json)
{
    // A missing or non-string kind reads as an empty string, matches no branch and reaches the
    // throw at the end.
    const QString kind = json.value(QStringLiteral("kind")).toString();
    LaunchRequest request;
    if (kind == QStringLiteral("open"))
        return request;
    if (kind == QStringLiteral("url")) {
        // A missing or non-string url becomes an empty QUrl, which counts as invalid and is
        // refused below.
        const QUrl url = QUrl::fromEncoded(json.value(QStringLiteral("url")).toString().toUtf8(), QUrl::StrictMode);
        if (!url.isValid())
            throw LaunchRequestError(QStringLiteral("Invalid link"));
        request.kind = Kind::url;
        request.url = url;
        return request;
    }
    if (kind == QStringLiteral("toggle-recording")) {
        request.kind = Kind::toggleRecording;
        // An absent or non-boolean value counts as false, so the microphone is released only on an
        // explicit true.
        request.releaseMic = json.value(QStringLiteral("releaseMic")).toBool(false);
        if (json.value(QStringLiteral("modeName")).isString())
            request.modeName = json.value(QStringLiteral("modeName")).toString();
        return request;
    }
    throw LaunchRequestError(QStringLiteral("Unknown request"));
}

} // namespace sonavra
