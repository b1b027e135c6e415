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
    qsizetype end;      // bytes [0, end) are kept
    QByteArray closers; // what closes the containers still open there
};

// Hands each brace, bracket and comma of `bytes` that stands outside a string, with its offset,
// to `visit`, in order, until `visit` returns false.
template <typename Visit>
void forEachStructural(const QByteArray &bytes, Visit visit)
{
    bool inString = false, escaped = false;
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
        case '}':
        case ']':
        case ',':
            if (!visit(i, c))
                return;
            break;
        default:
            break;
        }
    }
}

QByteArray closersOf(const QByteArray &stack)
{
    QByteArray out;
    out.reserve(stack.size());
    for (qsizetype i = stack.size() - 1; i >= 0; --i)
        out.append(stack.at(i) == '{' ? '}' : ']');
    return out;
}

// The span of the member or element that holds byte `fault`, with one of the commas around
// it, so that the rest of its container still reads once the span is gone: [from, to). Nothing
// when the container holding it never closes (a file cut short) or the structure around it is
// broken.
std::optional<std::pair<qsizetype, qsizetype>> elementAround(const QByteArray &bytes, qsizetype fault)
{
    // Open containers at the byte reached: where each opened, and the last boundary (its
    // opening or a comma of its own) before the fault.
    struct Open
    {
        qsizetype at;
        qsizetype lastBoundary;
    };
    QList<Open> open;
    qsizetype faultDepth = -1, from = -1;
    bool fromIsComma = false;
    std::optional<std::pair<qsizetype, qsizetype>> span;
    forEachStructural(bytes, [&](qsizetype i, char c) {
        // Nothing between two of these bytes changes what is open, so the fault is placed at
        // the first one at or after it.
        if (faultDepth < 0 && i >= fault) {
            if (open.isEmpty())
                return false;
            faultDepth = open.size();
            from = open.back().lastBoundary;
            fromIsComma = bytes.at(from) == ',';
        }
        switch (c) {
        case '{':
        case '[':
            open.append({i, i});
            return true;
        case ',':
            if (open.isEmpty())
                return false;
            if (faultDepth == open.size() && i >= fault) {
                // The comma after the element: with a comma before it, keep this one.
                span = fromIsComma ? std::pair(from, i) : std::pair(from + 1, i + 1);
                return false;
            }
            open.back().lastBoundary = i;
            return true;
        default: // '}' or ']'
            if (open.isEmpty() || bytes.at(open.back().at) != (c == '}' ? '{' : '['))
                return false;
            if (faultDepth == open.size() && i >= fault) {
                span = fromIsComma ? std::pair(from, i) : std::pair(from + 1, i);
                return false;
            }
            open.removeLast();
            return true;
        }
    });
    return span;
}

// Leaves out the members and elements that do not read, one at a time, as long as the
// structure around each still shows where it ends; nothing when that does not give an object.
std::optional<QJsonObject> withoutBadElements(QByteArray bytes, QJsonParseError error)
{
    for (int tries = 0; tries < kMaxTries; ++tries) {
        const auto span = elementAround(bytes, error.offset);
        if (!span || span->second <= span->first)
            return std::nullopt;
        bytes.remove(span->first, span->second - span->first);
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        if (error.error == QJsonParseError::NoError)
            return doc.isObject() ? std::optional(doc.object()) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<QJsonObject> salvageObject(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument whole = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError)
        return whole.isObject() ? std::optional(whole.object()) : std::nullopt;
    // A typo in the middle: what follows it reads too.
    if (std::optional<QJsonObject> rest = withoutBadElements(bytes, error))
        return rest;
    // No prefix that reaches past the first fault parses: only the cuts before it are tried.
    const qsizetype fault = error.offset;

    // Places where a member or element has just ended: before a separating comma, or after a
    // container closed inside another one.
    QList<Cut> cuts;
    QByteArray stack;
    forEachStructural(bytes, [&](qsizetype i, char c) {
        switch (c) {
        case '{':
        case '[':
            stack.append(c);
            if (stack.size() == 1 && c == '{')
                cuts.append({i + 1, "}"}); // at worst an empty object
            return true;
        case ',':
            if (!stack.isEmpty())
                cuts.append({i, closersOf(stack)});
            return true;
        default: // '}' or ']'
            if (stack.isEmpty() || stack.back() != (c == '}' ? '{' : '['))
                return false; // mismatched: nothing after this reads
            stack.chop(1);
            if (!stack.isEmpty())
                cuts.append({i + 1, closersOf(stack)});
            return true;
        }
    });
    if (cuts.isEmpty() || bytes.trimmed().front() != '{')
        return std::nullopt;
    qsizetype last = cuts.size() - 1;
    while (last >= 0 && cuts[last].end > fault)
        --last;
    int tries = 0;
    for (qsizetype k = last; k >= 0 && tries < kMaxTries; --k, ++tries) {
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
        const QString aside = path + QStringLiteral(".unreadable")
                              + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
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
