/*
 * Plays a file through a separate paplay process and finds its stream by asking the sound server
 * through pactl. Streams are matched by process id, and the server's index for that stream is then
 * used to change its volume.
 */
#include "support/OtherProgramPlayback.h"

#include "support/PulseInput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <limits>

namespace sonavra::test {

QList<ServerStream> serverStreams()
{
    QProcess pactl;
    pactl.start("pactl", {"-f", "json", "list", "sink-inputs"});
    pactl.waitForFinished(10000);
    QList<ServerStream> streams;
    // Output that is not a JSON array, as when pactl fails to start, gives an empty list.
    for (const QJsonValue &value : QJsonDocument::fromJson(pactl.readAllStandardOutput()).array()) {
        const QJsonObject object = value.toObject();
        ServerStream stream;
        stream.index = unsigned(object.value("index").toInteger());
        stream.corked = object.value("corked").toBool();
        // The id is a string in the JSON; a stream without one gets 0.
        stream.processId =
            object.value("properties").toObject().value("application.process.id").toString().toLongLong();
        // Channels in the order of the channel map.
        const QJsonObject volume = object.value("volume").toObject();
        for (const QString &channel : object.value("channel_map").toString().split(',')) {
            const QJsonObject one = volume.value(channel).toObject();
            stream.volume << unsigned(one.value("value").toInteger());
            // Cuts the unit off, so "-6.02 dB" becomes -6.02; silence becomes the lowest finite
            // double.
            const QString db = one.value("db").toString().section(' ', 0, 0);
            stream.decibels << (db == "-inf" ? -std::numeric_limits<double>::max() : db.toDouble());
        }
        streams << stream;
    }
    return streams;
}

OtherProgramPlayback::OtherProgramPlayback(const QString &file)
{
    m_player.start("paplay", {"--device=" + pulseSink(), file});
    m_player.waitForStarted(5000);
}

OtherProgramPlayback::~OtherProgramPlayback()
{
    m_player.kill();
    m_player.waitForFinished(5000);
}

std::optional<ServerStream> OtherProgramPlayback::stream() const
{
    std::optional<ServerStream> found;
    (void)QTest::qWaitFor(
        [&] {
            for (const ServerStream &stream : serverStreams())
                if (stream.processId == m_player.processId())
                    found = stream;
            return found.has_value();
        },
        30000);
    return found;
}

bool OtherProgramPlayback::setVolume(const QList<unsigned> &volume) const
{
    // Looks the stream up afresh, waiting for it if needed, so this can be called right after
    // construction.
    const auto current = stream();
    if (!current)
        return false;
    QStringList args{"set-sink-input-volume", QString::number(current->index)};
    for (unsigned v : volume)
        args << QString::number(v);
    // An exit code of 0 is what counts as success.
    return QProcess::execute("pactl", args) == 0;
}

} // namespace sonavra::test
