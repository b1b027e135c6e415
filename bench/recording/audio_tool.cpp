// Command-line front end of the audio layer for the benchmark script:
//   sonavra-audio-tool encode <in> <out.opus>   Ogg Opus of the file's 16 kHz mono samples
//   sonavra-audio-tool resample <in> <out.wav>  the file in the working format
//   sonavra-audio-tool import <in> <folder>     a shared file made a take under <folder>, as
//                                               the app imports one (block by block)
// Decoding is included in both, as it is when the app reads a take.
#include "recording/audio/AudioFileReader.h"
#include "recording/audio/AudioProcessor.h"
#include "recording/audio/AudioRecordingWriter.h"
#include "recording/audio/OpusOggEncoder.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <exception>

using namespace sonavra;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s encode|resample|import <in> <out>\n", argv[0]);
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString in = QString::fromLocal8Bit(argv[2]);
    const QString out = QString::fromLocal8Bit(argv[3]);
    try {
        if (mode == QLatin1String("import")) {
            AudioRecordingWriter writer(out);
            writer.importAudioNow(in);
            writer.releaseFolderNow();
            return 0;
        }
        const Samples samples = AudioFileReader::readNow(in);
        if (mode == QLatin1String("encode")) {
            OpusOggEncoder encoder(AudioProcessor::targetSampleRate);
            const QByteArray stream = encoder.encode(samples);
            QFile file(out);
            if (!file.open(QIODevice::WriteOnly) || file.write(stream) != stream.size())
                throw std::runtime_error("cannot write the output");
        } else if (mode == QLatin1String("resample")) {
            AudioProcessor::writeSamples(samples, out);
        } else {
            std::fprintf(stderr, "unknown mode\n");
            return 2;
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
