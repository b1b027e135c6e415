// A start of the program with outside arguments (links of the app's scheme from the desktop,
// intents from shortcuts): any arguments either give a request or are refused with
// LaunchRequestError, and a request reaches the running instance as itself (its sent form reads
// back as the same sent form: QUrl's == tells apart links whose every form is the same). The sent form itself arrives over a local socket and is read strictly too.
#include "shell/app/LaunchRequest.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUrlQuery>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Arguments are separated by NUL bytes, as in /proc/<pid>/cmdline.
    QStringList arguments;
    for (const QByteArray &piece : bytes.split('\0'))
        arguments << QString::fromUtf8(piece);
    if (bytes.isEmpty())
        arguments.clear();
    try {
        const sonavra::LaunchRequest request = sonavra::LaunchRequest::parse(arguments);
        const QJsonObject sent = request.toJson();
        if (sonavra::LaunchRequest::fromJson(sent).toJson() != sent)
            std::abort();
        if (request.kind == sonavra::LaunchRequest::Kind::url)
            (void)QUrlQuery(request.url).queryItemValue(QStringLiteral("path"), QUrl::FullyDecoded);
    } catch (const sonavra::LaunchRequestError &) {
    }
    try {
        (void)sonavra::LaunchRequest::fromJson(QJsonDocument::fromJson(bytes).object());
    } catch (const sonavra::LaunchRequestError &) {
    }
    return 0;
}
