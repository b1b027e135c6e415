/*
 * Builds an in-memory English lexicon from WordNet's dictionary files and a bundled JSON of
 * closed-class words, then answers lookups from it. The constructor does the reading: closed lists
 * first, then the index and exception files of each part of speech, and last the names, which need
 * data.noun and index.noun together. The lookups read no files. openClass() sums weights for the
 * word and for base forms it may be inflected from, while closedClass(), inList() and name() are
 * plain table lookups.
 */
#include "platform/language/WordNetLexicon.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace sonavra::language {

namespace {

// The constructor uses these values as indexes into its file names, so both must keep the same
// order.
enum Pos { Noun, Verb, Adjective, Adverb };

// WordNet's lexicographer files that hold names.
constexpr int kNounGroup = 14;
constexpr int kNounLocation = 15;
constexpr int kNounObject = 17; // capitalised senses: rivers, mountains, islands, planets
constexpr int kNounPerson = 18;

// Estimates how common a lemma is in one part of speech. The 0.5 keeps an entry without tagged
// senses above zero, which openClass() needs to accept it as a base form. With 2 tagged senses and
// 4 synsets the result is 2 + 0.5 + 0.2 = 2.7.
float weight(const QStringList& fields)
{
    // lemma pos synset_cnt p_cnt [ptr...] sense_cnt tagsense_cnt offsets...
    const int synsets = fields.value(2).toInt();
    const int pointers = fields.value(3).toInt();
    // The pointer symbols shift the later columns: with 3 pointers, fields 4 to 6 are symbols, 7
    // is sense_cnt and 8 is tagsense_cnt.
    const int tagged = fields.value(5 + pointers).toInt();
    return float(tagged) + 0.5f + 0.05f * float(synsets);
}

void add(WordNetLexicon::OpenClass& into, int pos, float w)
{
    switch (pos) {
    case Noun:
        into.noun += w;
        break;
    case Verb:
        into.verb += w;
        break;
    case Adjective:
        into.adjective += w;
        break;
    default:
        into.adverb += w;
        break;
    }
}

} // namespace

const WordNetLexicon& WordNetLexicon::shared()
{
    // Loaded on first use and kept until exit; changing the environment variable after that has no
    // effect.
    static const WordNetLexicon instance(qEnvironmentVariableIsSet("SONAVRA_WORDNET_DIR")
                                             ? qEnvironmentVariable("SONAVRA_WORDNET_DIR")
                                             : QStringLiteral("/usr/share/wordnet"));
    return instance;
}

WordNetLexicon::WordNetLexicon(const QString& directory)
{
    QFile closed(QStringLiteral(":/platform/language/closed_class.json"));
    if (closed.open(QIODevice::ReadOnly)) {
        const QJsonObject lists = QJsonDocument::fromJson(closed.readAll()).object();
        for (auto it = lists.begin(); it != lists.end(); ++it) {
            // Every key of the JSON is kept, even one that the order table below does not name.
            // Such a list is reachable through inList() but gives no tag in closed_.
            QSet<QString>& set = lists_[it.key()];
            for (const QJsonValue& v : it.value().toArray())
                set.insert(v.toString());
        }
    }
    // Earlier lists win: a word such as "that" is a determiner before it is a conjunction.
    const std::pair<const char*, Tag> order[] = {
        {"determiner", Tag::determiner}, {"pronoun", Tag::pronoun},          {"particle", Tag::particle},
        {"auxiliary", Tag::verb},        {"preposition", Tag::preposition},  {"conjunction", Tag::conjunction},
        {"number", Tag::number},         {"interjection", Tag::interjection}};
    for (const auto& [list, tag] : order)
        for (const QString& w : lists_.value(QString::fromLatin1(list)))
            if (!closed_.contains(w))
                closed_.insert(w, tag);

    const QString names[] = {QStringLiteral("noun"), QStringLiteral("verb"), QStringLiteral("adj"),
                             QStringLiteral("adv")};
    bool any = false;
    // A missing index file leaves out only its own part of speech, together with that part's
    // exceptions.
    for (int pos = Noun; pos <= Adverb; ++pos) {
        if (QFile::exists(directory + QStringLiteral("/index.") + names[pos])) {
            loadIndex(directory + QStringLiteral("/index.") + names[pos], pos);
            loadExceptions(directory + QLatin1Char('/') + names[pos] + QStringLiteral(".exc"), pos);
            any = true;
        }
    }
    if (any)
        loadNames(directory);
    loaded_ = any;
}

void WordNetLexicon::loadIndex(const QString& path, int pos)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.startsWith(' '))
            continue; // licence header
        const QStringList fields = QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() < 6)
            continue;
        // A lemma may stand in several index files. The first creates the entry and the others add
        // to it, so "run" can weigh as both noun and verb.
        add(open_[fields[0]], pos, weight(fields));
    }
}

void WordNetLexicon::loadExceptions(const QString& path, int pos)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QHash<QString, QString>* into = pos == Verb        ? &verbExceptions_
                                    : pos == Noun      ? &nounExceptions_
                                    : pos == Adjective ? &adjExceptions_
                                                       : nullptr;
    // Adverb exceptions are not kept; openClass() has no base-form rule for adverbs.
    if (!into)
        return;
    while (!file.atEnd()) {
        const QStringList f = QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char(' '));
        // The irregular form comes first, then its base forms, of which only the first is kept:
        // "axes ax axis" maps "axes" to "ax".
        if (f.size() >= 2)
            into->insert(f[0], f[1]);
    }
}

void WordNetLexicon::loadNames(const QString& directory)
{
    // data.noun: offset lexfile ss_type w_cnt(hex) word lex_id ... ; keep the capitalised forms.
    struct Synset
    {
        int lexfile = 0;
        QSet<QString> capitalised; // lower-cased forms that WordNet writes with a capital
    };
    // Keyed by the synset offset as text, exactly as index.noun writes it, so the two files can be
    // joined without converting numbers. The table is needed only until names_ is filled.
    QHash<QString, Synset> synsets;
    QFile data(directory + QStringLiteral("/data.noun"));
    if (!data.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    while (!data.atEnd()) {
        const QByteArray line = data.readLine();
        if (line.startsWith(' '))
            continue;
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 6)
            continue;
        Synset s;
        s.lexfile = f[1].toInt();
        bool ok = false;
        // The word count is hexadecimal, so "0a" means ten. A lex_id follows each word, which puts
        // word i at field 4 + 2 * i.
        const int count = f[3].toInt(&ok, 16);
        for (int i = 0; i < count && 4 + 2 * i < f.size(); ++i) {
            const QString word = QString::fromUtf8(f[4 + 2 * i]);
            if (!word.isEmpty() && word.at(0).isUpper())
                s.capitalised.insert(word.toLower());
        }
        synsets.insert(QString::fromLatin1(f[0]), std::move(s));
    }

    QFile index(directory + QStringLiteral("/index.noun"));
    if (!index.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    while (!index.atEnd()) {
        const QByteArray line = index.readLine();
        if (line.startsWith(' '))
            continue;
        const QStringList fields = QString::fromUtf8(line).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() < 6)
            continue;
        const QString& lemma = fields[0];
        const int count = fields[2].toInt();
        const int pointers = fields[3].toInt();
        // Offsets follow six fixed fields and the pointer symbols: with 3 pointers the first
        // offset is field 9.
        const int first = 6 + pointers;
        std::optional<NameInfo> info;
        bool commonFirst = false;
        for (int i = 0; i < count && first + i < fields.size(); ++i) {
            const auto it = synsets.constFind(fields[first + i]);
            if (it == synsets.constEnd())
                continue;
            const bool cap = it->capitalised.contains(lemma);
            // Remembers that the lemma's first sense is an ordinary word, even if a later sense
            // makes it a name.
            if (i == 0)
                commonFirst = !cap;
            if (!cap)
                continue;
            // A capitalised sense from any other lexicographer file sets no type, yet the break
            // below still ends the search. The lemma then gets no entry, even if a later sense is
            // a person or a place.
            if (it->lexfile == kNounPerson || it->lexfile == kNounLocation || it->lexfile == kNounGroup
                || it->lexfile == kNounObject) {
                NameInfo n;
                n.type = it->lexfile == kNounPerson                                   ? Tag::personalName
                         : it->lexfile == kNounLocation || it->lexfile == kNounObject ? Tag::placeName
                                                                                      : Tag::organizationName;
                info = n;
            }
            break; // only the most frequent capitalised sense decides
        }
        if (info) {
            info->commonFirst = commonFirst;
            names_.insert(lemma, *info);
            // Counted in words: "new_york" has one underscore and counts as 2.
            longestName_ = std::max(longestName_, int(lemma.count(QLatin1Char('_'))) + 1);
        }
    }
}

std::optional<Tag> WordNetLexicon::closedClass(const QString& lower) const
{
    if (auto it = closed_.constFind(lower); it != closed_.constEnd())
        return it.value();
    return std::nullopt;
}

bool WordNetLexicon::inList(const char* list, const QString& lower) const
{
    // An unknown list name gives an empty set and so false.
    return lists_.value(QString::fromLatin1(list)).contains(lower);
}

WordNetLexicon::OpenClass WordNetLexicon::lookup(const QString& lower) const
{
    return open_.value(lower);
}

// Rules do not exclude one another: every base form found adds its weight, so the result may carry
// several classes. The word should be lower case, like the lemmas in the index files.
WordNetLexicon::OpenClass WordNetLexicon::openClass(const QString& word) const
{
    OpenClass out = lookup(word);
    auto base = [&](const QString& stem, int pos) {
        const OpenClass b = lookup(stem);
        // Only the class that the rule is about is taken from the stem; a stem without weight in
        // that class adds nothing, so the rules below may try forms that are not words.
        const float w = pos == Noun ? b.noun : pos == Verb ? b.verb : b.adjective;
        if (w > 0)
            add(out, pos, w);
    };
    // Irregular forms come from the exception tables; a hit here does not stop the suffix rules.
    if (auto it = verbExceptions_.constFind(word); it != verbExceptions_.constEnd())
        base(it.value(), Verb);
    if (auto it = nounExceptions_.constFind(word); it != nounExceptions_.constEnd())
        base(it.value(), Noun);
    if (auto it = adjExceptions_.constFind(word); it != adjExceptions_.constEnd())
        base(it.value(), Adjective);
    // At least two characters must remain before the suffix: "king" is too short for "ing", while
    // "being" gives "be".
    auto ends = [&](const char* s) { return word.endsWith(QLatin1String(s)) && word.size() > int(qstrlen(s)) + 1; };
    auto cut = [&](int n, const char* add = "") { return word.left(word.size() - n) + QLatin1String(add); };
    // WordNet's detachment rules, plus the doubled consonant of "planned", "running".
    if (ends("s") && !ends("ss")) {
        base(cut(1), Noun);
        base(cut(1), Verb);
    }
    // "flies" gives "fly". "ties" is too short for this rule and reaches "tie" through the "s"
    // rule above.
    if (ends("ies")) {
        base(cut(3, "y"), Noun);
        base(cut(3, "y"), Verb);
    }
    if (ends("es")) {
        base(cut(2), Noun);
        base(cut(1), Verb);
        base(cut(2), Verb);
    }
    if (ends("men"))
        base(cut(3, "man"), Noun);
    if (ends("ed")) {
        // "baked" gives "bake" by dropping one letter, "walked" gives "walk" by dropping two.
        base(cut(1), Verb);
        base(cut(2), Verb);
        // In "planned" the letters at 4 and 3 are both "n", so three are dropped, leaving "plan".
        if (word.size() > 4 && word.at(word.size() - 3) == word.at(word.size() - 4))
            base(cut(3), Verb);
    }
    if (ends("ing")) {
        base(cut(3), Verb);
        base(cut(3, "e"), Verb);
        // The same for "running": the letters at 3 and 2 match, and dropping four leaves "run".
        if (word.size() > 5 && word.at(word.size() - 4) == word.at(word.size() - 5))
            base(cut(4), Verb);
    }
    if (ends("er")) {
        // Covers both spellings of the comparative: "taller" gives "tall", "larger" gives "large".
        base(cut(2), Adjective);
        base(cut(1), Adjective);
    }
    if (ends("est")) {
        base(cut(3), Adjective);
        base(cut(2), Adjective);
    }
    return out;
}

// Names of several words are keyed with underscores, as in index.noun, so "New York" is found as
// "new_york".
std::optional<WordNetLexicon::NameInfo> WordNetLexicon::name(const QString& lower) const
{
    if (auto it = names_.constFind(lower); it != names_.constEnd())
        return it.value();
    return std::nullopt;
}

} // namespace sonavra::language
