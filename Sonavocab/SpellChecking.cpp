/*
 * Classifies transcript words by spell check, letter case and position in the sentence. A language
 * code is first reduced to one of the checker languages; each word is then stripped of outer
 * punctuation and looked up in a Hunspell dictionary. Dictionaries load on first use into one
 * process-wide table, and its lock covers both loading and spelling. Where no dictionary is found,
 * no word counts as misspelled, and the other rules still apply.
 */
#include "Sonavocab/SpellChecking.h"

#include "Sonavocab/Characters.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <hunspell/hunspell.hxx>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace sonavocab::SpellChecking {

namespace {

// The dictionary of each checker language, by the names Debian installs.
const QHash<QString, QStringList>& dictionaryNames()
{
    // The order within a list is the order of preference. The keys also serve checkerLanguage as
    // the set of supported languages, so a new entry here makes its code selectable.
    static const QHash<QString, QStringList> names{
        {QStringLiteral("en"), {QStringLiteral("en_US"), QStringLiteral("en_GB")}},
        {QStringLiteral("es"), {QStringLiteral("es_ES"), QStringLiteral("es")}},
        {QStringLiteral("fr"), {QStringLiteral("fr_FR"), QStringLiteral("fr")}},
        {QStringLiteral("de"), {QStringLiteral("de_DE"), QStringLiteral("de")}},
        {QStringLiteral("it"), {QStringLiteral("it_IT")}},
        {QStringLiteral("pt"), {QStringLiteral("pt_PT"), QStringLiteral("pt_BR")}},
        {QStringLiteral("nl"), {QStringLiteral("nl_NL"), QStringLiteral("nl")}},
        {QStringLiteral("ru"), {QStringLiteral("ru_RU")}},
        {QStringLiteral("pl"), {QStringLiteral("pl_PL")}},
        {QStringLiteral("sv"), {QStringLiteral("sv_SE"), QStringLiteral("sv_FI")}},
        {QStringLiteral("da"), {QStringLiteral("da_DK")}},
    };
    return names;
}

struct Checker
{
    std::unique_ptr<Hunspell> hunspell;
    std::string encoding;

    // Hunspell expects a word in the dictionary's own encoding, which for older dictionaries is
    // often not UTF-8; unconverted, accented words would fail the lookup.
    std::string encode(const QString& word) const
    {
        if (encoding == "UTF-8")
            return word.toStdString();
        const icu::UnicodeString text(reinterpret_cast<const UChar*>(word.utf16()), int32_t(word.size()));
        // Leaves four bytes for each UTF-16 unit and four to spare: a word of 5 units gets 24
        // bytes.
        std::string out(size_t(word.size()) * 4 + 4, '\0');
        const int32_t length = text.extract(0, text.length(), out.data(), uint32_t(out.size()), encoding.c_str());
        // Cuts the buffer to the bytes written. A negative length would turn into a huge size_t,
        // so it is raised to 0 first.
        out.resize(size_t(std::max(length, 0)));
        return out;
    }
};

// The state shared by all callers; folders and loaded are touched only with the lock held. A null
// entry is kept too, so a language without a dictionary doesn't search the disk for every word.
struct Checkers
{
    std::mutex lock;
    QStringList folders{QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell")};
    QHash<QString, std::shared_ptr<Checker>> loaded; // null: no dictionary installed
};

Checkers& checkers()
{
    static Checkers instance;
    return instance;
}

// Names are the outer loop, folders the inner one: en_US in the second folder wins over en_GB in
// the first. Both files of a pair must be in the same folder. An unknown language has no names and
// ends in null.
std::shared_ptr<Checker> load(const QStringList& folders, const QString& language)
{
    for (const QString& name : dictionaryNames().value(language)) {
        for (const QString& folder : folders) {
            const QString aff = folder + QLatin1Char('/') + name + QStringLiteral(".aff");
            const QString dic = folder + QLatin1Char('/') + name + QStringLiteral(".dic");
            if (!QFileInfo::exists(aff) || !QFileInfo::exists(dic))
                continue;
            auto checker = std::make_shared<Checker>();
            checker->hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(),
                                                           QFile::encodeName(dic).constData());
            checker->encoding = checker->hunspell->get_dict_encoding();
            // encode() compares with the exact spelling "UTF-8", so the variants are brought to it
            // here.
            if (checker->encoding == "UTF8" || checker->encoding == "utf-8")
                checker->encoding = "UTF-8";
            return checker;
        }
    }
    return nullptr;
}

// Strips punctuation from both ends only: "(don't)," becomes "don't". It works on whole
// characters, and symbols such as "$" are not punctuation and stay.
QString trimmedWord(const QString& word)
{
    QList<QString> chars = characters(word.trimmed());
    auto punctuation = [](const QString& c) {
        const QList<uint> scalars = c.toUcs4();
        return !scalars.isEmpty()
               && std::all_of(scalars.begin(), scalars.end(), [](uint s) { return QChar::isPunct(char32_t(s)); });
    };
    while (!chars.isEmpty() && punctuation(chars.first()))
        chars.removeFirst();
    while (!chars.isEmpty() && punctuation(chars.last()))
        chars.removeLast();
    return chars.join(QString());
}

bool hasLetter(const QString& text)
{
    const QList<uint> scalars = text.toUcs4();
    return std::any_of(scalars.begin(), scalars.end(), [](uint c) { return QChar::isLetter(char32_t(c)); });
}

// Steps 1 to 3 of the classification: none when the word passes the spell check.
enum class Checked { tooPlain, misspelled, correct };

Checked check(const QString& word, const QString& language, QString* trimmed)
{
    // The trimmed word is handed out before any return, so the caller has it for each result.
    const QString t = trimmedWord(word);
    if (trimmed)
        *trimmed = t;
    // Words under three characters or without a letter, such as "of" or "2024", never reach the
    // dictionary.
    if (characterCount(t) < 3 || !hasLetter(t))
        return Checked::tooPlain;
    return hasMisspelling(t, language) ? Checked::misspelled : Checked::correct;
}

} // namespace

void setDictionaryFolders(const QStringList& folders)
{
    Checkers& all = checkers();
    std::lock_guard guard(all.lock);
    all.folders = folders;
    // Checkers and null entries from the old folders are dropped, so each language is searched for
    // again at its next use.
    all.loaded.clear();
}

bool hasMisspelling(const QString& word, const QString& language)
{
    Checkers& all = checkers();
    std::lock_guard guard(all.lock);
    auto found = all.loaded.find(language);
    if (found == all.loaded.end())
        found = all.loaded.insert(language, load(all.folders, language));
    // Refers to the entry inside the table, so it is valid only while the lock is held.
    const std::shared_ptr<Checker>& checker = *found;
    if (!checker)
        return false;
    if (checker->hunspell->spell(checker->encode(word)))
        return false;
    // A hyphenated compound is fine when each of its parts is.
    const QStringList parts = word.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    // Without at least two parts there is no compound to judge, and the failed lookup of the whole
    // word stands.
    if (parts.size() < 2)
        return true;
    return std::any_of(parts.begin(), parts.end(),
                       [&](const QString& part) { return !checker->hunspell->spell(checker->encode(part)); });
}

QString checkerLanguage(const QString& languageId)
{
    const QString code = languageId.toLower();
    if (code.startsWith(QLatin1String("en")))
        return QStringLiteral("en");
    // "pt-BR" gives "pt"; "ja" has no entry and falls back to "en".
    const QString two = code.left(2);
    return dictionaryNames().contains(two) ? two : QStringLiteral("en");
}

QList<WordEligibility> eligibility(const QStringList& words, const QString& languageId)
{
    const QString language = checkerLanguage(languageId);
    QList<WordEligibility> out;
    out.reserve(words.size());
    for (qsizetype i = 0; i < words.size(); ++i) {
        QString t;
        const Checked checked = check(words[i], language, &t);
        if (checked == Checked::tooPlain) {
            out.append(WordEligibility::protected_);
        } else if (checked == Checked::misspelled) {
            // Tested before case and position, so a capitalised word the dictionary rejects is
            // misspelled, not a proper noun.
            out.append(WordEligibility::misspelled);
        } else if (!isUppercaseCharacter(characters(t).first()) || i == 0) {
            // The first word is capitalised by position, so its capital says nothing. Handling it
            // here also keeps words[i - 1] below in range. The trimmed word isn't empty at this
            // point, as a correct word has at least three characters.
            out.append(WordEligibility::protected_);
        } else {
            const QString previous = words[i - 1].trimmed();
            // In "We met Maria", "Maria" follows "met" and, if spelled correctly, is a proper
            // noun; after "ended." the same capital may only open a sentence, so the word is
            // protected.
            const bool opensSentence = !previous.isEmpty() && QStringLiteral(".?!;").contains(previous.back());
            out.append(opensSentence ? WordEligibility::protected_ : WordEligibility::properNoun);
        }
    }
    return out;
}

QList<bool> misspelledFlags(const QStringList& words, const QString& languageId)
{
    const QString language = checkerLanguage(languageId);
    QList<bool> out;
    out.reserve(words.size());
    // Gives one flag per word in the same order. Words too plain to check get false, like correct
    // ones.
    for (const QString& word : words)
        out.append(check(word, language, nullptr) == Checked::misspelled);
    return out;
}

} // namespace sonavocab::SpellChecking
