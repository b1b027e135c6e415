/*
 * Fits a dictated text to the text before the cursor. insertionText() chooses the separating
 * space, looks backwards for the character that decides the case, and hands it to
 * adjustingFirstWordCase(), which changes at most the initial of the first word. Characters here
 * are grapheme clusters held as strings, so a letter with its combining marks is handled as one.
 */
#include "InsertionText.h"

#include "platform/language/Regex.h"
#include "platform/language/WordNetTagger.h"

#include <QTextBoundaryFinder>

namespace keyboard {

namespace {

char32_t firstScalar(const QString &character)
{
    if (character.isEmpty())
        return 0;
    return QStringView(character).toUcs4().value(0);
}

// The string's characters (grapheme clusters), last first.
QStringList charactersBackwards(const QString &text)
{
    QStringList characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    qsizetype end = text.size();
    // For "ab" the boundaries come as 1 and 0, giving "b" then "a"; at the start the finder
    // returns -1 and the loop ends. Empty text gives an empty list.
    while (finder.toPreviousBoundary() >= 0) {
        const qsizetype start = finder.position();
        characters.append(text.mid(start, end - start));
        end = start;
    }
    return characters;
}

QString firstCharacter(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return end > 0 ? text.left(end) : text;
}

QString lastCharacter(const QString &text)
{
    const QStringList backwards = charactersBackwards(text);
    return backwards.isEmpty() ? QString() : backwards.first();
}

} // namespace

bool isSentenceTerminator(const QString &character)
{
    return character == QLatin1String(".") || character == QLatin1String("!") || character == QLatin1String("?")
           || character == QLatin1String("\n");
}

bool isWhitespaceLike(const QString &character)
{
    // Only the first scalar of the cluster is looked at. An empty string reads as 0 and is turned
    // away below.
    const char32_t c = firstScalar(character);
    if (character.isEmpty())
        return false;
    if (QChar::isSpace(c))
        return true;
    switch (c) {
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x85:
    case 0x2028:
    case 0x2029:
    case 0x200B:
    case 0xFEFF:
    case 0x00A0:
        return true;
    default:
        return false;
    }
}

bool isNewline(const QString &character)
{
    const char32_t c = firstScalar(character);
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool keepsCapitalization(const QString &word, const QString &text)
{
    // The pronoun keeps its capital, also in its contractions ("I'm", "I’ll").
    const QString lower = word.toLower();
    if (lower == QLatin1String("i") || lower.startsWith(QLatin1String("i'"))
        || lower.startsWith(QStringLiteral("i\u2019")))
        return true;
    using namespace sonavra::language;
    WordNetTagger tagger;
    tagger.setString(text);
    const std::optional<Tag> tag = tagger.tagAt(0, TokenUnit::word, TagScheme::nameType);
    // A missing tag equals none of the three, so an untagged word loses its capital.
    return tag == Tag::personalName || tag == Tag::placeName || tag == Tag::organizationName;
}

// No `previous` counts as the start of a text and raises the initial. Whitespace before the first
// word is kept, since just the match is replaced.
QString adjustingFirstWordCase(const QString &text, const std::optional<QString> &previous)
{
    static const auto word = sonavra::language::Regex::cached(QStringLiteral("\\S+"));
    const QList<sonavra::language::RegexMatch> matches = word->findAll(text);
    if (matches.isEmpty() || matches.first().length == 0)
        return text;
    const sonavra::language::RegexMatch &match = matches.first();
    const QString w = match.text(text);
    const QString f = firstCharacter(w);
    QString g;
    if (previous && !isSentenceTerminator(*previous)) {
        // Comparing first spares the tagger run for a word that needs no change.
        g = f.toLower();
        // An initial that is lower case already stays as it is, name or not.
        if (g == f || keepsCapitalization(w, text))
            return text;
    } else {
        g = f.toUpper();
    }
    if (g == f)
        return text;
    QString adjusted = text;
    // Cutting by the size of the whole cluster keeps the rest of the word intact, even if the new
    // initial has another length.
    adjusted.replace(match.start, match.length, g + w.mid(f.size()));
    return adjusted;
}

std::optional<QString> insertionText(const sonavra::PendingResult &result, const std::optional<QString> &contextBefore,
                                     bool autocapitalize)
{
    const QString &text = result.text;
    if (text.isEmpty())
        return std::nullopt;
    // No context means that nothing is known about the field, so no space is added; an empty
    // context is a known start and goes through the steps below.
    if (!contextBefore)
        return autocapitalize ? adjustingFirstWordCase(text, std::nullopt) : text;
    const QString &context = *contextBefore;
    // After "Hi." the text "there" becomes " There": the full stop is not whitespace, so a space
    // is added, and as a terminator it raises the initial. After "Hi. " the space is already
    // present and the result is "There".
    const QString prefix = context.isEmpty() || isWhitespaceLike(lastCharacter(context)) ? QString()
                                                                                         : QStringLiteral(" ");
    if (!autocapitalize)
        return prefix + text;
    std::optional<QString> previous;
    for (const QString &character : charactersBackwards(context)) {
        // Blanks are skipped but a newline stops the search: "Done.  " gives ".", while "one\n "
        // gives the line feed. A context of blanks alone leaves `previous` none, which raises the
        // initial.
        if (isWhitespaceLike(character) && !isNewline(character))
            continue;
        previous = character;
        break;
    }
    return prefix + adjustingFirstWordCase(text, previous);
}

} // namespace keyboard
