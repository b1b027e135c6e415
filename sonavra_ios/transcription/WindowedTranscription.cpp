#include "transcription/WindowedTranscription.h"

#include "foundation/async/RunOn.h"

#include <QThreadPool>

#include <algorithm>
#include <limits>
#include <utility>

namespace sonavra {

std::size_t quietestCut(std::span<const float> samples, const TranscriptionWindows &windows)
{
    const std::size_t end = std::min(windows.window, samples.size());
    const std::size_t frame = std::max<std::size_t>(1, std::min(windows.frame, end));
    const std::size_t from = end > windows.search ? end - windows.search : 0;
    std::size_t best = end;
    double quietest = std::numeric_limits<double>::max();
    // From the end backwards, so that among equally quiet frames the latest wins.
    for (std::size_t stop = end; stop >= from + frame; stop -= frame) {
        double energy = 0;
        for (std::size_t i = stop - frame; i < stop; ++i)
            energy += double(samples[i]) * double(samples[i]);
        if (energy < quietest) {
            quietest = energy;
            best = stop - frame / 2;
        }
    }
    return std::max<std::size_t>(best, 1);
}

namespace {

// Appends frames from the file to `buffer` until it holds `wanted` samples or the file ends.
// Returns false at the end of the file.
bool fill(AudioFile &file, Samples &buffer, std::size_t wanted, std::size_t headroom)
{
    buffer.reserve(wanted + headroom); // once: growing by doubling would hold up to twice the window
    while (buffer.size() < wanted) {
        const std::size_t before = buffer.size();
        const std::size_t block = std::min<std::size_t>(wanted - before, 65536);
        buffer.resize(before + block);
        const qint64 got = file.read(buffer.data() + before, qint64(block));
        if (got < 0) {
            buffer.resize(before);
            throw AudioFileException(AudioFileError::damaged, QStringLiteral("The take's audio cannot be read"));
        }
        buffer.resize(before + std::size_t(got));
        if (got == 0)
            return false;
    }
    return true;
}

} // namespace

QCoro::Task<Transcript> transcribeInWindows(std::shared_ptr<AudioFile> file, WindowTranscriber transcribeWindow,
                                            CancelToken cancel, TranscriptionWindows windows)
{
    Transcript combined;
    Samples pending; // the next window's start, carried over from the last cut
    qint64 offset = 0;
    for (bool more = true; more;) {
        if (cancel.isCancelled())
            throw CancelledError();
        // One sample past the window tells whether the file goes on beyond it. The buffer is
        // shared with the reading thread, not returned through it, so it is never copied.
        auto filling = std::make_shared<Samples>(std::move(pending));
        auto read = [file, filling, wanted = windows.window + 1, headroom = windows.headroom] {
            return fill(*file, *filling, wanted, headroom);
        };
        QCoro::Task<bool> reading = runOn(QThreadPool::globalInstance(), std::move(read));
        const bool goesOn = co_await reading;
        Samples buffer = std::move(*filling);
        more = goesOn && buffer.size() > windows.window;
        std::size_t cut = buffer.size();
        if (more) {
            cut = quietestCut(buffer, windows);
            pending.assign(buffer.begin() + std::ptrdiff_t(cut), buffer.end());
        } else {
            pending.clear();
        }
        buffer.resize(cut);
        if (buffer.empty())
            break;
        QCoro::Task<Transcript> transcribing = transcribeWindow(std::move(buffer));
        const Transcript window = (co_await transcribing).shifted(offset, 16000);
        offset += qint64(cut);
        combined.append(window);
    }
    combined.duration = qint64(double(offset) / 16.0);
    co_return combined;
}

} // namespace sonavra
