// Audio files people share: any bytes either decode within the reader's limits or end in the
// reader's own error; never a crash, a hang or unbounded memory.
#include "recording/audio/AudioFileReader.h"
#include "recording/audio/AudioProcessor.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/sonavra-audio-fuzz-XXXXXX"));
    const QString path = folder.filePath(QStringLiteral("input"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    // The app's own limits: a few bytes that claim hours must be refused by the size bound,
    // not by a cap lower than what users get.
    const sonavra::AudioFileLimits limits;
    try {
        (void)sonavra::AudioFileReader::readNow(path, limits);
    } catch (const sonavra::AudioError&) {
    }
    return 0;
}
