// Model files from a download or the user's disk: the structure check answers for any bytes,
// for either family, and never aborts the process in ggml; a file it accepts loads and decodes
// a second of audio, with language detection, as the app's first take would, or fails with
// the engine's error.
#include "platform/speechsdk/GgmlModelFile.h"
#include "platform/speechsdk/SpeechSdk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <vector>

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
    namespace sdk = sonavra::speechsdk;
    const bool whisper = sdk::ggmlStructureProblem(path.toStdString(), sdk::GgmlFamily::whisper).empty();
    const bool parakeet = sdk::ggmlStructureProblem(path.toStdString(), sdk::GgmlFamily::parakeet).empty();
    if (!whisper && !parakeet)
        return 0;
    static const std::vector<float> second = [] {
        std::vector<float> samples(sdk::kSampleRate);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.1f * std::sin(float(i) * 0.05f);
        return samples;
    }();
    try {
        sdk::PipelineConfig config;
        config.modelFolder = folder.path().toStdString();
        config.tokenizerFolder = config.modelFolder;
        config.threads = [] { return std::optional<int>(1); };
        const std::unique_ptr<sdk::SpeechPipeline> pipeline = sdk::SpeechPipeline::create(config);
        pipeline->loadModels();
        sdk::DecodingOptions options;
        options.detectLanguage = true;
        (void)pipeline->transcribe(second, options);
    } catch (const sdk::SdkError&) {
    }
    return 0;
}
