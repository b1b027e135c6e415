/*
 * Reduces audio of any length to a fixed number of peaks and turns these into bar heights.
 * filePeaks() reads the file block by block, sends each block through the converter and feeds the
 * result to a PeakAccumulator, which is asked for its peaks only after the converter has been
 * flushed. barHeights() scales such peaks for drawing, and playedBarCount() maps the playback
 * position onto the bars.
 */
#include "ui/history/WaveformPeaks.h"

#include "recording/audio/AudioFileReader.h"
#include "recording/audio/AudioProcessor.h"

#include <algorithm>
#include <cmath>

namespace sonavra {

void PeakAccumulator::add(std::span<const float> samples)
{
    for (const float sample : samples) {
        const float magnitude = std::fabs(sample);
        // A fill of 0 means that no block is open, so this sample starts one; it is also the only
        // moment when merging is allowed.
        if (m_fill == 0) {
            if (m_blocks.size() == kMaxBlocks)
                merge();
            m_blocks.push_back(magnitude);
        } else {
            m_blocks.back() = std::max(m_blocks.back(), magnitude);
        }
        m_fill = (m_fill + 1) % m_blockSize;
        ++m_length;
    }
}

// Halves the number of blocks and doubles their size: 8192 blocks of 1 sample become 4096 of 2.
// The fill is 0 here, so the next block simply starts at the new size.
void PeakAccumulator::merge()
{
    // Only whole blocks are merged: the last one is full whenever a new one is about to start.
    std::vector<float> merged;
    merged.reserve(m_blocks.size() / 2 + 1);
    for (std::size_t i = 0; i < m_blocks.size(); i += 2)
        merged.push_back(i + 1 < m_blocks.size() ? std::max(m_blocks[i], m_blocks[i + 1]) : m_blocks[i]);
    m_blocks = std::move(merged);
    m_blockSize *= 2;
}

std::vector<float> PeakAccumulator::peaks(int count) const
{
    std::vector<float> out(std::size_t(std::max(count, 0)), 0.0f);
    // This also keeps the run length below from being 0, which the later division needs.
    if (count < 1 || m_length < std::size_t(count))
        return out;
    const std::size_t run = m_length / std::size_t(count);
    for (std::size_t block = 0; block < m_blocks.size(); ++block) {
        const std::size_t first = block * m_blockSize;
        // A block counts wholly for the run holding its first sample. With 20000 samples and 60
        // peaks, runs are 333 long and blocks 4, so block 83 (samples 332 to 335) goes to run 0.
        const std::size_t index = first / run;
        // Blocks are in order, so the first one past the last run ends the search.
        if (index >= out.size())
            break;
        out[index] = std::max(out[index], m_blocks[block]);
    }
    return out;
}

namespace WaveformPeaks {

std::vector<float> filePeaks(AudioFile &file, int count)
{
    SampleRateConverter converter(file.sampleRate(), file.channels());
    // Reads are counted in frames, so each frame needs room for one value per channel.
    std::vector<float> block(std::size_t(AudioProcessor::readBlockFrames) * std::size_t(file.channels()));
    PeakAccumulator peaks;
    if (!file.rewind())
        return {};
    for (;;) {
        const qint64 got = file.read(block.data(), AudioProcessor::readBlockFrames);
        if (got <= 0)
            break; // the end, or a read error: the peaks of what was read
        const std::optional<Samples> converted = converter.convert(block.data(), std::size_t(got));
        if (!converted)
            throw AudioProcessorException(AudioProcessorError::converterCreationFailed,
                                          QStringLiteral("resampling failed"));
        peaks.add(*converted);
    }
    // The converter may still hold samples after the last read; without the flush the end of the
    // audio would be lost.
    const std::optional<Samples> tail = converter.flush();
    if (!tail)
        throw AudioProcessorException(AudioProcessorError::converterCreationFailed,
                                      QStringLiteral("resampling failed"));
    peaks.add(*tail);
    if (peaks.length() == 0)
        return {};
    return peaks.peaks(count);
}

std::vector<float> filePeaks(const QString &path, int count)
{
    const std::unique_ptr<AudioFile> file = AudioFileReader::openFile(path);
    return filePeaks(*file, count);
}

QList<int> barHeights(const std::vector<float> &peaks, double maxHeight)
{
    const float top = float(maxHeight);
    QList<int> heights;
    heights.reserve(qsizetype(peaks.size()));
    for (const float peak : peaks) {
        // The square root lifts quiet passages. With a maximum of 20, a peak of 0.24 gives 18 ×
        // 0.6 + 2 = 12.8, cut to 12.
        float h = (top - 2.0f) * std::sqrt(1.5f * peak) + 2.0f;
        if (h > top)
            h = top;
        heights.append(int(h));
    }
    return heights;
}

int playedBarCount(double playbackTime, double duration, bool hasDuration, int barCount)
{
    if (!hasDuration || !(duration > 0) || barCount <= 0)
        return 0;
    // Only bars passed completely count: 10 s of 45 s over 60 bars is 13.3, so 13.
    return int(playbackTime / duration * barCount);
}

} // namespace WaveformPeaks

} // namespace sonavra
