#include "foundation/records/DamagedJson.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QList>

namespace sonavra::json {

namespace {

// Each try parses the whole prefix again; the latest cuts are tried first, so a file cut once
// needs one try, and a damaged one gives up after this many.
constexpr int kMaxTries = 64;

struct Cut
{
    qsizetype end;       // bytes [0, end) are kept
    QByteArray closers;  // what closes the containers still open there
};

QByteArray closersOf(const QByteArray &stack)
{
    QByteArray out;
    out.reserve(stack.size());
    for (qsizetype i = stack.size() - 1; i >= 0; --i)
        out.append(stack.at(i) == '{' ? '}' : ']');
    return out;
}

} // namespace

std::optional<QJsonObject> salvageObject(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument whole = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError)
        return whole.isObject() ? std::optional(whole.object()) : std::nullopt;

    // Places where a member or element has just ended: before a separating comma, or after a
    // container closed inside another one.
    QList<Cut> cuts;
    QByteArray stack;
    bool inString = false;
    bool escaped = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '{':
        case '[':
            stack.append(c);
            if (stack.size() == 1 && c == '{')
                cuts.append({i + 1, "}"}); // at worst an empty object
            break;
        case '}':
        case ']':
            if (stack.isEmpty() || stack.back() != (c == '}' ? '{' : '['))
                i = bytes.size(); // mismatched: nothing after this reads
            else {
                stack.chop(1);
                if (!stack.isEmpty())
                    cuts.append({i + 1, closersOf(stack)});
            }
            break;
        case ',':
            if (!stack.isEmpty())
                cuts.append({i, closersOf(stack)});
            break;
        default:
            break;
        }
    }
    if (cuts.isEmpty() || bytes.trimmed().front() != '{')
        return std::nullopt;
    int tries = 0;
    for (qsizetype k = cuts.size() - 1; k >= 0 && tries < kMaxTries; --k, ++tries) {
        const QByteArray candidate = bytes.left(cuts[k].end) + cuts[k].closers;
        const QJsonDocument doc = QJsonDocument::fromJson(candidate, &error);
        if (error.error == QJsonParseError::NoError && doc.isObject())
            return doc.object();
    }
    // The object opened, and nothing in it reads.
    return QJsonObject();
}

QString keepAside(const QString &path, bool *madeNow)
{
    if (madeNow)
        *madeNow = false;
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = source.readAll();
    for (int n = 1; n < 1000; ++n) {
        const QString aside = path + QStringLiteral(".unreadable") + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
        QFile existing(aside);
        if (existing.exists()) {
            if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
                return aside;
            continue;
        }
        // Not a rename: the damaged file stays where it is until the user changes something.
        QFile copy(aside);
        if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return {};
        copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (copy.write(bytes) != bytes.size() || !copy.flush()) {
            copy.remove();
            return {};
        }
        if (madeNow)
            *madeNow = true;
        return aside;
    }
    return {};
}

} // namespace sonavra::json
