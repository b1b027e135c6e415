// Model files from a download or the user's disk: the structure check answers for any bytes,
// for either family, and never aborts the process in ggml.
#include "platform/speechsdk/GgmlModelFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/sonavra-ggml-fuzz-XXXXXX"));
    const QString path = folder.filePath(QStringLiteral("model.bin"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    using sonavra::speechsdk::GgmlFamily;
    (void)sonavra::speechsdk::ggmlStructureProblem(path.toStdString(), GgmlFamily::whisper);
    (void)sonavra::speechsdk::ggmlStructureProblem(path.toStdString(), GgmlFamily::parakeet);
    return 0;
}
