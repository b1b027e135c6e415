/*
 * Counts the words of a text and builds the paths of the database file and the recordings folder,
 * creating missing folders on the way.
 */
#include "history/WordCounting.h"

#include <QDir>
#include <QStandardPaths>
#include <QTextBoundaryFinder>

namespace sonavra {

std::int64_t countWords(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    std::int64_t words = 0;
    int start = 0;
    while (finder.toNextBoundary() != -1) {
        const int end = finder.position();
        if (finder.boundaryReasons() & QTextBoundaryFinder::EndOfItem) {
            const QString piece = text.mid(start, end - start);
            // Spaces and punctuation form pieces too, so a piece counts only if it holds a letter
            // or number: "Hi, 42!" gives 2.
            for (QChar c : piece) {
                if (c.isLetterOrNumber()) {
                    ++words;
                    break;
                }
            }
        }
        // Moves on past boundaries that end no item as well, so the next piece starts at its own
        // segment.
        start = end;
    }
    return words;
}

QString recordingDatabasePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/sonavra/database";
    QDir().mkpath(folder);
    return folder + "/sonavra.sqlite";
}

} // namespace sonavra

namespace sonavra {

QString recordingsFolderPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/sonavra/recordings";
    QDir().mkpath(folder);
    return folder;
}

} // namespace sonavra
