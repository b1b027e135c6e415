#pragma once
// Regular expressions with ICU semantics over QString's UTF-16, compiled once per process.

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace sonavra::language {

struct RegexMatch
{
    struct Group
    {
        qsizetype start = -1; // UTF-16 offset; -1 when the group took no part
        qsizetype length = 0; // UTF-16 units
        bool matched() const { return start >= 0; }
    };
    qsizetype start = 0;  // UTF-16 offset of the whole match
    qsizetype length = 0; // UTF-16 units
    QList<Group> groups;  // capture groups 1..n (index 0 is group 1)

    qsizetype end() const { return start + length; }
    QString text(const QString& subject) const { return subject.mid(start, length); }
    QString group(const QString& subject, int n) const; // "" for a group that did not match
    bool hasGroup(int n) const { return n >= 1 && n <= groups.size() && groups[n - 1].matched(); }
};

class Regex
{
public:
    enum Option { NoOptions = 0, CaseInsensitive = 1 };

    // A compiled expression from the process-wide cache; nullptr when the pattern does not compile.
    static std::shared_ptr<const Regex> cached(const QString& pattern, int options = NoOptions);
    // Compiles without touching the cache (for patterns that are built from caller data).
    static std::shared_ptr<const Regex> compile(const QString& pattern, int options = NoOptions);
    // Escapes every character that is special in the pattern syntax, so the text matches literally.
    static QString escape(const QString& literal);

    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    const QString& pattern() const { return pattern_; }
    QList<RegexMatch> findAll(const QString& subject) const;
    bool contains(const QString& subject) const;
    // Replaces every match with `replacement` taken literally.
    QString replaceAllLiteral(const QString& subject, const QString& replacement) const;
    // Replaces matches from the last to the first; a match for which `replace` gives nothing stays.
    QString replaceBackwards(
        const QString& subject,
        const std::function<std::optional<QString>(const RegexMatch&, const QString&)>& replace) const;

private:
    Regex(QString pattern, std::unique_ptr<icu::RegexPattern> compiled);
    QString pattern_;
    std::unique_ptr<icu::RegexPattern> compiled_;
};

using RegexPtr = std::shared_ptr<const Regex>;

} // namespace sonavra::language
