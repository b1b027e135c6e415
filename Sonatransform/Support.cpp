/*
 * Loads the transformers' word tables and turns them into maps, lists and regular expression
 * fragments, next to the case and blank handling used when matches are rewritten. A typical path
 * goes from table() through stringMap() or numberMap() to wordTrie(), whose result is put into a
 * larger pattern. The parsed tables are the only state kept here, guarded by a mutex; the other
 * helpers work on their arguments alone.
 */
#include "Sonatransform/Support.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <map>
#include <mutex>

#include <unicode/uchar.h>

namespace sonatransform::support {

const QJsonObject& table(const char* name)
{
    static std::mutex lock;
    static std::map<std::string, QJsonObject> tables;
    // Held while the file is read too, so two threads asking for the same new table do not both
    // parse it.
    std::lock_guard guard(lock);
    auto it = tables.find(name);
    if (it == tables.end()) {
        QFile file(QStringLiteral(":/sonatransform/%1.json").arg(QLatin1String(name)));
        QJsonObject object;
        // A file that is absent or does not parse leaves an empty object. It is cached like any
        // other, so the read is not tried again.
        if (file.open(QIODevice::ReadOnly))
            object = QJsonDocument::fromJson(file.readAll()).object();
        it = tables.emplace(name, std::move(object)).first;
    }
    // References into a std::map survive later insertions, so callers may keep this one after the
    // lock is released.
    return it->second;
}

// A value that is not an object gives an empty map, and a member that is not a string maps to an
// empty string.
QHash<QString, QString> stringMap(const QJsonValue& value)
{
    QHash<QString, QString> out;
    const QJsonObject o = value.toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        out.insert(it.key(), it.value().toString());
    return out;
}

// Members that are not whole numbers within 64 bits become 0 instead of being left out.
QHash<QString, qint64> numberMap(const QJsonValue& value)
{
    QHash<QString, qint64> out;
    const QJsonObject o = value.toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        out.insert(it.key(), it.value().toInteger());
    return out;
}

QStringList stringList(const QJsonValue& value)
{
    QStringList out;
    for (const QJsonValue& v : value.toArray())
        out.append(v.toString());
    return out;
}

QStringList longestFirst(QStringList keys)
{
    // Length counts UTF-16 units. Breaking ties by text makes the result independent of the order
    // in which a hash returned its keys.
    std::sort(keys.begin(), keys.end(),
              [](const QString& a, const QString& b) { return a.size() != b.size() ? a.size() > b.size() : a < b; });
    return keys;
}

// The given order is kept and the engine tries alternatives from left to right, so the caller
// decides which word wins.
QString escapedAlternation(const QStringList& words)
{
    QStringList escaped;
    escaped.reserve(words.size());
    for (const QString& w : words)
        escaped.append(Regex::escape(w));
    return escaped.join(QLatin1Char('|'));
}

namespace {

// One character position in the trie; end marks that a word stops here, even if longer words go on
// through the children. The ordered map makes equal word sets give equal pattern text, which suits
// a cache keyed by pattern.
struct TrieNode
{
    std::map<char32_t, TrieNode> children;
    bool end = false;
};

// Writes what may follow a node. For "six" and "sixty" the node after "six" is an end with one
// branch, so it yields "(?:ty)?" and the whole becomes "six(?:ty)?". The greedy "?" is what tries
// the longer word first.
QString trieBody(const TrieNode& node)
{
    QStringList alternatives;
    for (const auto& [c, child] : node.children) {
        const char32_t one[] = {c};
        alternatives.append(Regex::escape(QString::fromUcs4(one, 1)) + trieBody(child));
    }
    if (alternatives.isEmpty())
        return {};
    // A single branch needs no group unless a word also ends here, because the "?" must then cover
    // the whole branch.
    if (alternatives.size() == 1 && !node.end)
        return alternatives.first();
    return QStringLiteral("(?:") + alternatives.join(QLatin1Char('|')) + QLatin1Char(')')
           + (node.end ? QStringLiteral("?") : QString());
}

} // namespace

QString wordTrie(const QStringList& words)
{
    TrieNode root;
    for (const QString& w : words) {
        TrieNode* node = &root;
        for (char32_t c : w.toUcs4())
            node = &node->children[c];
        node->end = true;
    }
    // The outer group lets callers add a quantifier or neighbours. An empty list gives "(?:)",
    // which matches the empty string.
    return QStringLiteral("(?:") + trieBody(root) + QLatin1Char(')');
}

// Surrogate pairs come out as one value, so positions here can differ from QString indexes.
QList<char32_t> scalars(const QString& s)
{
    QList<char32_t> out;
    for (char32_t c : s.toUcs4())
        out.append(c);
    return out;
}

namespace {
bool isCased(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_CASED);
}
} // namespace

// Not the opposite of isLowerCase: "ß" has no single-character upper-case form, so both return
// true for it. Characters without case, such as digits, give false in both.
bool isUpperCase(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_UPPERCASE) || (isCased(c) && char32_t(u_toupper(UChar32(c))) == c);
}

bool isLowerCase(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_LOWERCASE) || (isCased(c) && char32_t(u_tolower(UChar32(c))) == c);
}

bool isLetter(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_ALPHABETIC);
}

QString capitaliseFirst(const QString& s)
{
    if (s.isEmpty())
        return s;
    // A character outside the basic plane takes two units, and cutting between them would break
    // it. Upper-casing may lengthen the text, as "ß" becomes "SS".
    const qsizetype first = s.at(0).isHighSurrogate() && s.size() > 1 ? 2 : 1;
    return s.left(first).toUpper() + s.mid(first);
}

QString carryCase(const QString& matched, const QString& value)
{
    // A single capital such as "A" is not taken as all caps and only capitalises the value. Text
    // without letters, such as "10", equals its own upper-case form and so does upper-case the
    // value.
    if (matched.size() > 1 && matched.toUpper() == matched)
        return value.toUpper();
    const auto chars = matched.toUcs4();
    if (!chars.isEmpty() && isUpperCase(chars.first()))
        return capitaliseFirst(value);
    return value;
}

// Runs of blanks produce no empty pieces, while a line break stays inside its piece: "a  b\nc"
// gives "a" and "b\nc".
QStringList splitBlanks(const QString& s)
{
    QStringList out;
    QString piece;
    for (QChar c : s) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (!piece.isEmpty())
                out.append(piece), piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.isEmpty())
        out.append(piece);
    return out;
}

QString trimBlanks(const QString& s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && (s.at(a) == QLatin1Char(' ') || s.at(a) == QLatin1Char('\t')))
        ++a;
    while (b > a && (s.at(b - 1) == QLatin1Char(' ') || s.at(b - 1) == QLatin1Char('\t')))
        --b;
    return s.mid(a, b - a);
}

QString trimmed(const QString& s)
{
    return s.trimmed();
}

bool isWholeNumber(const QString& s)
{
    bool ok = false;
    s.toLongLong(&ok, 10);
    // The conversion itself tolerates surrounding white space, so " 12" would pass without the
    // extra test. A number too large for 64 bits leaves ok false.
    return ok && !s.contains(QLatin1Char(' '));
}

// "\b" needs a word character on one side, so a word that begins or ends with punctuation matches
// there only next to a word character.
RegexPtr wholeWord(const QString& word)
{
    return Regex::cached(QStringLiteral("\\b") + Regex::escape(word) + QStringLiteral("\\b"), Regex::CaseInsensitive);
}

} // namespace sonatransform::support
