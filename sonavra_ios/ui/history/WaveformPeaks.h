#pragma once

#include <QList>
#include <QString>

#include <span>
#include <vector>

namespace sonavra {

class AudioFile;

// The largest magnitude in each of `count` equal runs of a stream whose length is known only
// at its end, with bounded memory: samples are kept singly until there are too many, then
// pairs of neighbouring blocks merge. A run's edges are therefore exact for short streams and
// otherwise within one block (the length ÷ 4096 samples or less) of where they fall.
class PeakAccumulator
{
public:
    static constexpr std::size_t kMaxBlocks = 8192;

    void add(std::span<const float> samples);
    // `count` peaks over runs of ⌊length ÷ count⌋ samples from the start; the rest after the
    // last run is ignored. Fewer samples than runs give `count` zeros.
    std::vector<float> peaks(int count) const;
    std::size_t length() const { return m_length; }

private:
    void merge();

    std::vector<float> m_blocks; // peak of each block of m_blockSize samples
    std::size_t m_blockSize = 1;
    std::size_t m_fill = 0; // samples in the last, open block
    std::size_t m_length = 0;
};

namespace WaveformPeaks {

inline constexpr int kBarCount = 60;

// Reads the whole file in blocks at 16 kHz mono and keeps only the running peaks; nothing for
// a file without samples. Throws the reader's and the converter's errors.
std::vector<float> filePeaks(AudioFile &file, int count = kBarCount);
// Opens the file and reads its peaks; throws what opening and reading throw.
std::vector<float> filePeaks(const QString &path, int count = kBarCount);
// Bar heights in points: silence is 2 points, a peak of 2/3 of full scale or more the full height.
QList<int> barHeights(const std::vector<float> &peaks, double maxHeight);
// How many bars from the left count as played.
int playedBarCount(double playbackTime, double duration, bool hasDuration, int barCount);

} // namespace WaveformPeaks

} // namespace sonavra
