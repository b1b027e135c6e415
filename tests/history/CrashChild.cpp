// A second process for the crash test: stores, edits and deletes takes without end until it
// is killed. Arguments: database file, recordings folder, first take number.
#include "history/RecordingRepository.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimeZone>

using namespace sonavra;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's own name is args[0], so three real arguments make four.
    if (args.size() != 4)
        return 2;
    DatabaseManager manager(args[1]);
    RecordingRepository repository(manager, args[2]);
    const QByteArray audio(64 * 1024, '\x11');
    QList<RecordingMetadata> stored;
    // The number names the take's folder, so each run needs a range of its own; the crash test
    // moves the start by 10000 per round.
    for (int n = args[3].toInt();; ++n) {
        RecordingMetadata m;
        m.id = QUuid::createUuid();
        m.folderName = QStringLiteral("take-%1").arg(n);
        m.datetime = QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc()).addSecs(n);
        m.duration = 1000;
        m.recordingDevice = QStringLiteral("Default");
        m.rawResult = m.result = QStringLiteral("take number %1").arg(n);
        // Folder and audio come before storeTake: a kill in between leaves a folder without
        // meta.json, which the crash test accepts without a row.
        QDir().mkpath(args[2] + "/" + m.folderName);
        QFile file(args[2] + "/" + m.folderName + "/output.wav");
        if (!file.open(QIODevice::WriteOnly) || file.write(audio) != audio.size())
            return 3;
        file.close();
        repository.storeTake(m);
        stored << m;
        if (n % 3 == 0) {
            RecordingMetadata edited = stored.first();
            edited.speakers = QList<RecordingSpeaker>{{QStringLiteral("Speaker %1").arg(n), 1}};
            repository.saveWithMetadataFile(edited);
            // The list keeps the edited copy, so a later edit or delete of this take starts from
            // what was last saved.
            stored.first() = edited;
        }
        // Started at 1, n = 4 deletes takes 1 and 2 and leaves 3 and 4. Four stored for two
        // deleted means the history keeps growing.
        if (n % 4 == 0 && stored.size() > 2)
            repository.deleteRecordings({stored.takeFirst(), stored.takeFirst()});
    }
}
