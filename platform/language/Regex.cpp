/*
 * Wraps ICU regular expressions for QString and reports matches as UTF-16 offsets. cached() and
 * compile() both end in a shared, immutable Regex or nullptr; only cached() touches the
 * process-wide table, under its lock. Each search creates its own ICU matcher, so the compiled
 * pattern itself holds no search position. Both replace methods build on findAll() and assemble a
 * new string from the gaps between matches and the replacements.
 */
#include "platform/language/Regex.h"

#include <QHash>

#include <mutex>

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace sonavra::language {

namespace {

// The result reads the QString's own buffer, so that string must stay alive and unchanged for as
// long as the result or a matcher on it is in use.
icu::UnicodeString alias(const QString& text)
{
    // Read-only alias: no copy of the subject for matching.
    return icu::UnicodeString(false, reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

struct Cache
{
    // Guards both tables. Entries are never removed, so each distinct pattern passed to cached()
    // stays for the life of the process.
    std::mutex lock;
    QHash<QString, std::shared_ptr<const Regex>> compiled;
    QHash<QString, bool> failed;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

} // namespace

QString RegexMatch::group(const QString& subject, int n) const
{
    if (!hasGroup(n))
        return {};
    // Group n is stored at index n - 1; hasGroup() has already ruled out 0, negative and too large
    // numbers.
    const Group& g = groups[n - 1];
    return subject.mid(g.start, g.length);
}

Regex::Regex(QString pattern, std::unique_ptr<icu::RegexPattern> compiled)
    : pattern_(std::move(pattern)), compiled_(std::move(compiled))
{}

Regex::~Regex() = default;

std::shared_ptr<const Regex> Regex::compile(const QString& pattern, int options)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    uint32_t flags = (options & CaseInsensitive) ? UREGEX_CASE_INSENSITIVE : 0;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
        icu::UnicodeString(reinterpret_cast<const UChar*>(pattern.utf16()), int32_t(pattern.size())), flags, parseError,
        status));
    if (U_FAILURE(status) || !compiled)
        return nullptr;
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<const Regex>(new Regex(pattern, std::move(compiled)));
}

std::shared_ptr<const Regex> Regex::cached(const QString& pattern, int options)
{
    // The options are part of the key: "0:abc" and "1:abc" are separate entries for the same
    // pattern.
    const QString key = QString::number(options) + QLatin1Char(':') + pattern;
    Cache& c = cache();
    // Held during compilation as well, so two threads asking for the same new pattern compile it
    // once.
    std::lock_guard guard(c.lock);
    if (auto it = c.compiled.constFind(key); it != c.compiled.constEnd())
        return it.value();
    // A pattern that failed before is not compiled again.
    if (c.failed.contains(key))
        return nullptr;
    auto regex = compile(pattern, options);
    if (regex)
        c.compiled.insert(key, regex);
    else
        c.failed.insert(key, true);
    return regex;
}

QString Regex::escape(const QString& literal)
{
    static const QString special = QStringLiteral("\\^$.|?*+()[]{}/");
    QString out;
    // Room for the worst case, a backslash before every character. "a.b" becomes "a\.b".
    out.reserve(literal.size() * 2);
    for (QChar ch : literal) {
        if (special.contains(ch))
            out += QLatin1Char('\\');
        out += ch;
    }
    return out;
}

QList<RegexMatch> Regex::findAll(const QString& subject) const
{
    QList<RegexMatch> out;
    if (subject.isEmpty() && !compiled_)
        return out;
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to this object instead of copying it, so it must be a named variable
    // declared before the matcher.
    icu::UnicodeString input = alias(subject);
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->matcher(input, status));
    if (U_FAILURE(status) || !matcher)
        return out;
    const int32_t groupCount = matcher->groupCount();
    // ICU moves on after an empty match, so the loop ends for patterns such as "x*" too. An error
    // during the search keeps the matches found so far.
    while (matcher->find(status) && U_SUCCESS(status)) {
        RegexMatch m;
        m.start = matcher->start(status);
        m.length = matcher->end(status) - m.start;
        m.groups.reserve(groupCount);
        for (int32_t g = 1; g <= groupCount; ++g) {
            RegexMatch::Group group;
            int32_t s = matcher->start(g, status);
            if (s >= 0) {
                group.start = s;
                group.length = matcher->end(g, status) - s;
            }
            // A group that took no part is appended with start -1, which keeps later groups at
            // their index.
            m.groups.append(group);
        }
        out.append(std::move(m));
    }
    return out;
}

bool Regex::contains(const QString& subject) const
{
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString input = alias(subject);
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->matcher(input, status));
    if (U_FAILURE(status) || !matcher)
        return false;
    return matcher->find(status) && U_SUCCESS(status);
}

QString Regex::replaceAllLiteral(const QString& subject, const QString& replacement) const
{
    const auto matches = findAll(subject);
    if (matches.isEmpty())
        return subject;
    QString out;
    out.reserve(subject.size());
    qsizetype pos = 0;
    for (const RegexMatch& m : matches) {
        out += QStringView(subject).mid(pos, m.start - pos);
        out += replacement;
        pos = m.end();
    }
    out += QStringView(subject).mid(pos);
    return out;
}

QString Regex::replaceBackwards(
    const QString& subject,
    const std::function<std::optional<QString>(const RegexMatch&, const QString&)>& replace) const
{
    const auto matches = findAll(subject);
    if (matches.isEmpty())
        return subject;
    // Matches never overlap and every replacement is computed from the subject, so taking them
    // from the last to the first gives the same text as assembling it in one forward pass.
    QList<std::optional<QString>> replacements(matches.size());
    // The callback runs for the last match first, which matters if it keeps state.
    for (qsizetype i = matches.size() - 1; i >= 0; --i)
        replacements[i] = replace(matches[i], subject);
    QString out;
    out.reserve(subject.size());
    qsizetype pos = 0;
    for (qsizetype i = 0; i < matches.size(); ++i) {
        // Leaving pos alone keeps the match: in "a1b2" with "1" declined and "2" replaced by "X",
        // the next slice is "a1b" and the result "a1bX".
        if (!replacements[i])
            continue;
        out += QStringView(subject).mid(pos, matches[i].start - pos);
        out += *replacements[i];
        pos = matches[i].end();
    }
    out += QStringView(subject).mid(pos);
    return out;
}

} // namespace sonavra::language
