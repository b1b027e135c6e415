#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace sonavra {

// Secrets never reach a log line or an error report. These helpers are what Log applies to every
// message; call them yourself before building a message from a request, a header or a URL.

inline constexpr const char *kRedacted = "<redacted>";

// Replaces credentials found in free text: Authorization / Proxy-Authorization header values,
// "Bearer ..." and "Basic ..." credentials, API-key headers and assignments (x-api-key: ...,
// api_key=...), secret query parameters in URLs (key, api_key, token, access_token, ...),
// passwords in URL user info and strings shaped like provider keys ("sk-...").
QString redactSecrets(const QString &text);

// The URL with its password and the values of secret query parameters replaced.
QString redactedUrl(const QUrl &url);

// Replaces absolute file paths in free text with "<path>": error reports leave the machine, and
// a path names the user's home folder and the files they shared. URLs are left alone.
QString redactPaths(const QString &text);

// True for header names whose values are credentials (Authorization, Cookie, X-Api-Key, ...).
bool isSecretHeader(const QByteArray &name);

// "Name: value" for a log line, with the value replaced when the header carries a credential.
QString describeHeader(const QByteArray &name, const QByteArray &value);

} // namespace sonavra
