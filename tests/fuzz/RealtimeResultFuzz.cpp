// Messages of the realtime transcription services: any text message either decodes or is
// refused as invalidData, and a decoded piece carries only finite times, so it can be stored.
#include "transcription/TranscriptionError.h"
#include "transcription/cloud/RealtimeTranscribers.h"

#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const sonavra::WebSocketActor::Message message{false,
                                                   QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))};
    for (auto parse : {&sonavra::DeepgramRealtimeTranscriber::parse, &sonavra::ElevenLabsRealtimeTranscriber::parse}) {
        std::optional<sonavra::RealtimeSegment> segment;
        try {
            segment = parse(message);
        } catch (const sonavra::TranscriptionError &) {
            continue;
        }
        if (!segment)
            continue;
        if ((segment->start && !std::isfinite(*segment->start)) || (segment->end && !std::isfinite(*segment->end)))
            std::abort();
    }
    return 0;
}
