#include "shell/app/LaunchRequest.h"

#include "foundation/AppEnvironment.h"

namespace sonavra {

QString LaunchRequest::usage()
{
    return QStringLiteral("usage: sonavra-ios [%1://ACTION[?path=FILE]]\n"
                          "       sonavra-ios --intent toggle-recording [--mode NAME] [--release-mic]")
        .arg(AppEnvironment::urlScheme());
}

LaunchRequest LaunchRequest::parse(const QStringList &arguments)
{
    LaunchRequest request;
    if (arguments.isEmpty())
        return request;
    if (arguments.first() == QStringLiteral("--intent")) {
        if (arguments.size() < 2 || arguments.at(1) != QStringLiteral("toggle-recording"))
            throw LaunchRequestError(QStringLiteral("Unknown intent; the one intent is toggle-recording"));
        request.kind = Kind::toggleRecording;
        for (qsizetype i = 2; i < arguments.size(); ++i) {
            const QString &argument = arguments.at(i);
            if (argument == QStringLiteral("--release-mic")) {
                request.releaseMic = true;
            } else if (argument == QStringLiteral("--mode")) {
                if (i + 1 >= arguments.size())
                    throw LaunchRequestError(QStringLiteral("--mode needs a mode name"));
                request.modeName = arguments.at(++i);
            } else {
                throw LaunchRequestError(QStringLiteral("Unknown option: ") + argument);
            }
        }
        return request;
    }
    if (arguments.size() != 1)
        throw LaunchRequestError(QStringLiteral("Expected one link"));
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
    case Kind::open: return {{QStringLiteral("kind"), QStringLiteral("open")}};
    case Kind::url:
        return {{QStringLiteral("kind"), QStringLiteral("url")},
                {QStringLiteral("url"), QString::fromUtf8(url.toEncoded())}};
    case Kind::toggleRecording: {
        QJsonObject json{{QStringLiteral("kind"), QStringLiteral("toggle-recording")},
                         {QStringLiteral("releaseMic"), releaseMic}};
        if (modeName)
            json.insert(QStringLiteral("modeName"), *modeName);
        return json;
    }
    }
    return {};
}

LaunchRequest LaunchRequest::fromJson(const QJsonObject &json)
{
    const QString kind = json.value(QStringLiteral("kind")).toString();
    LaunchRequest request;
    if (kind == QStringLiteral("open"))
        return request;
    if (kind == QStringLiteral("url")) {
        const QUrl url = QUrl::fromEncoded(json.value(QStringLiteral("url")).toString().toUtf8(), QUrl::StrictMode);
        if (!url.isValid())
            throw LaunchRequestError(QStringLiteral("Invalid link"));
        request.kind = Kind::url;
        request.url = url;
        return request;
    }
    if (kind == QStringLiteral("toggle-recording")) {
        request.kind = Kind::toggleRecording;
        request.releaseMic = json.value(QStringLiteral("releaseMic")).toBool(false);
        if (json.value(QStringLiteral("modeName")).isString())
            request.modeName = json.value(QStringLiteral("modeName")).toString();
        return request;
    }
    throw LaunchRequestError(QStringLiteral("Unknown request"));
}

} // namespace sonavra
