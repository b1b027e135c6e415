// Answers of the batch transcription services: any body decodes or ends in invalidData, and
// what decodes can always be stored (every number of every segment survives a record's round
// trip).
#include "transcription/TranscriptionError.h"
#include "transcription/cloud/DeepgramBatchTranscriber.h"
#include "transcription/cloud/ElevenLabsBatchTranscriber.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    for (auto decode : {&sonavra::DeepgramBatchTranscriber::decode, &sonavra::ElevenLabsBatchTranscriber::decode}) {
        sonavra::Transcript transcript;
        try {
            transcript = decode(body);
        } catch (const sonavra::TranscriptionError&) {
            continue;
        }
        for (const sonavra::RecordingSegment& segment : transcript.segments)
            if (sonavra::RecordingSegment::fromJson(segment.toJson()) != segment)
                std::abort();
    }
    return 0;
}
