// The description file of a downloaded encoder-decoder model: any bytes either decode and pass
// the check or are refused with the decoder's or the model's error, and audio is always cut by
// an accepted manifest into pieces that cover it in order, none empty.
#include "foundation/records/RecordErrors.h"
#include "transcription/encoder-decoder/CohereTranscriber.h"
#include "transcription/encoder-decoder/CohereTranscriberError.h"
#include "transcription/encoder-decoder/ModelManifest.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    sonavra::cohere::ModelManifest manifest;
    try {
        manifest = sonavra::cohere::ModelManifest::decode(document.isArray() ? QJsonValue(document.array())
                                                                             : QJsonValue(document.object()));
        manifest.validate();
    } catch (const sonavra::DecodingError &) {
        return 0;
    } catch (const sonavra::cohere::CohereTranscriberError &) {
        return 0;
    }
    static const std::vector<float> samples = [] {
        std::vector<float> tone(4000);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = float(std::sin(double(i) * 0.05) * double(i % 700) / 700.0);
        return tone;
    }();
    const auto chunks = sonavra::cohere::CohereTranscriber::chunkBoundaries(
        samples, manifest.audioWindowSampleCount, manifest.audioBoundarySearchSampleCount, manifest.sampleRate);
    int64_t at = 0;
    for (const auto &[start, end] : chunks) {
        if (start != at || end <= start)
            std::abort();
        at = end;
    }
    if (at != int64_t(samples.size()))
        std::abort();
    return 0;
}
