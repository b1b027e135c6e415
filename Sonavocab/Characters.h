#pragma once
// User-perceived characters (extended grapheme clusters), each in its composed form so that
// canonically equivalent characters compare equal.

#include <QList>
#include <QString>

namespace sonavocab {

QList<QString> characters(const QString& text);
qsizetype characterCount(const QString& text);
// Unicode's Uppercase property for a one-scalar character; for a longer cluster, one that
// upper-casing leaves unchanged and lower-casing changes.
bool isUppercaseCharacter(const QString& character);

} // namespace sonavocab
