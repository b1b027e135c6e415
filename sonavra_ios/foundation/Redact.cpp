/*
 * Replaces credentials and file paths in text, URLs and headers with placeholders. Free text goes
 * through a list of patterns, while URLs and headers are taken apart and judged by the name of
 * each field. The query pattern and isSecretName() share kSecretNames, but the other patterns and
 * isSecretHeader() have lists of their own, so a new credential name may have to be added in
 * several places.
 */
#include "foundation/Redact.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace sonavra {

namespace {

// Query parameter and assignment names whose values are credentials.
const QString kSecretNames = QStringLiteral(
    "(?:api[_-]?key|apikey|key|access[_-]?token|refresh[_-]?token|id[_-]?token|token|"
    "auth|authorization|password|passwd|secret|client[_-]?secret|signature|sig|"
    "x-api-key|xi-api-key|subscription-key|ocp-apim-subscription-key)");

struct Rule
{
    QRegularExpression pattern;
    // "\1" puts back the captured prefix, so the name of the field stays readable and just its
    // value goes.
    QString replacement;
};

const QList<Rule> &rules()
{
    // Built once, on first use. The rules run in this order, each on the output of the one before,
    // so a rule may meet a placeholder: "?token=abc" becomes "?token=<redacted>", and the
    // assignment rule then replaces that value with the same text. The scheme rule asks for six
    // characters, which leaves "Basic idea" alone but hides "Bearer abcdef".
    static const QList<Rule> list = [] {
        const auto ci = QRegularExpression::CaseInsensitiveOption;
        return QList<Rule>{
            // Header lines: the whole value, whatever the scheme.
            {QRegularExpression(QStringLiteral("\\b((?:proxy-)?authorization\\s*[:=]\\s*)[^\\r\\n,;}\"]+"), ci),
             QStringLiteral("\\1<redacted>")},
            {QRegularExpression(QStringLiteral("\\b((?:x-api-key|xi-api-key|api-key|x-goog-api-key|"
                                               "ocp-apim-subscription-key|cookie|set-cookie)\\s*:\\s*)[^\\r\\n]+"),
                                ci),
             QStringLiteral("\\1<redacted>")},
            {QRegularExpression(QStringLiteral("\\b(Bearer|Basic|Token)\\s+[A-Za-z0-9._~+/=-]{6,}"), ci),
             QStringLiteral("\\1 <redacted>")},
            // URL query parameters and key=value / "key": "value" assignments.
            {QRegularExpression(QStringLiteral("([?&;]") + kSecretNames + QStringLiteral("=)[^&#\\s\"']*"), ci),
             QStringLiteral("\\1<redacted>")},
            {QRegularExpression(QStringLiteral("(\"?\\b(?:api[_-]?key|apikey|access[_-]?token|refresh[_-]?token|"
                                               "client[_-]?secret|password|secret|token)\"?\\s*[:=]\\s*\"?)"
                                               "[^\\s\"',&}]+"),
                                ci),
             QStringLiteral("\\1<redacted>")},
            // user:password@ in URLs.
            {QRegularExpression(QStringLiteral("(://[^/\\s:@]*:)[^/\\s@]+@")), QStringLiteral("\\1<redacted>@")},
            // Provider-style keys that may appear on their own.
            {QRegularExpression(QStringLiteral("\\b(?:sk|pk|rk)-[A-Za-z0-9_-]{16,}")), QStringLiteral("<redacted>")},
        };
    }();
    return list;
}

bool isSecretName(const QString &name)
{
    // The anchors demand the whole name: "token" matches, "max_tokens" does not. They hold for
    // each alternative because kSecretNames is wrapped in a group.
    static const QRegularExpression re(QStringLiteral("^") + kSecretNames + QStringLiteral("$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

} // namespace

QString redactSecrets(const QString &text)
{
    QString out = text;
    for (const Rule &rule : rules())
        out.replace(rule.pattern, rule.replacement);
    return out;
}

QString redactedUrl(const QUrl &url)
{
    QUrl copy = url;
    if (!copy.password().isEmpty())
        copy.setPassword(kRedacted);
    if (copy.hasQuery()) {
        QUrlQuery query(copy);
        // Names are compared decoded, so "api%5Fkey" is recognised as "api_key".
        auto items = query.queryItems(QUrl::FullyDecoded);
        for (auto &item : items)
            if (isSecretName(item.first))
                item.second = kRedacted;
        query.setQueryItems(items);
        copy.setQuery(query);
    }
    return copy.toString(QUrl::FullyDecoded);
}

bool isSecretHeader(const QByteArray &name)
{
    static const QList<QByteArray> names{"authorization", "proxy-authorization", "cookie",
                                         "set-cookie",    "x-api-key",           "xi-api-key",
                                         "api-key",       "x-goog-api-key",      "ocp-apim-subscription-key",
                                         "x-auth-token"};
    // The name is lowered before the lookup, so entries in the list must be in lower case.
    return names.contains(name.toLower());
}

QString describeHeader(const QByteArray &name, const QByteArray &value)
{
    return QString::fromUtf8(name) + ": " + (isSecretHeader(name) ? QString(kRedacted) : QString::fromUtf8(value));
}

// "Cannot open /home/ann/a.wav: denied" becomes "Cannot open <path>: denied". A lone "/tmp" stays,
// as it has no second piece. Later pieces may contain spaces, so words that follow a path without
// a quote or colon between are swallowed with it.
QString redactPaths(const QString &text)
{
    // A slash that starts a word (not one inside a URL or a relative path), then at least one
    // more slash-separated piece: "/home/ann/memo 1.wav" up to the next quote, colon or newline.
    static const QRegularExpression path(QStringLiteral(R"((?<![\w.:/~-])/[^\s/:"'<>]+(?:/[^/:"'<>\n]*[^\s/:"'<>])+)"));
    QString result = text;
    result.replace(path, QStringLiteral("<path>"));
    return result;
}

} // namespace sonavra
