/*
 * Splits text into user-perceived characters, counts them and tests their case, using Qt's
 * grapheme boundaries and ICU's properties.
 */
#include "Sonavocab/Characters.h"

#include <QTextBoundaryFinder>

#include <unicode/uchar.h>

namespace sonavocab {

QList<QString> characters(const QString& text)
{
    QList<QString> out;
    if (text.isEmpty())
        return out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // The finder starts at position 0, so the first boundary it reports is the end of the first
    // cluster.
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        out.append(text.mid(start, end - start).normalized(QString::NormalizationForm_C));
        start = end;
    }
    return out;
}

qsizetype characterCount(const QString& text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

bool isUppercaseCharacter(const QString& character)
{
    const QList<uint> scalars = character.toUcs4();
    // Callers should pass composed text: "E" with a separate accent has two scalars and takes the
    // path below.
    if (scalars.size() == 1)
        return u_hasBinaryProperty(UChar32(scalars[0]), UCHAR_UPPERCASE);
    return !character.isEmpty() && character.toUpper() == character && character.toLower() != character;
}

} // namespace sonavocab
