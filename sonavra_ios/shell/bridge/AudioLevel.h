#pragma once

#include <QString>

#include <functional>
#include <span>
#include <utility>

namespace sonavra {

// The live input level shared with the keyboard through one memory-mapped 16-byte frame.
// No lock: the writer stores the level before the timestamp and the reader loads the timestamp
// before the level; at worst one redraw shows a level of a neighbouring batch.
class AudioLevel
{
public:
    struct Frame
    {
        double timestamp; // s of system uptime when `level` was written
        float level;      // 0 to 1
        float _reserved;
    };
    static_assert(sizeof(Frame) == 16);

    using Clock = std::function<double()>; // s of system uptime

    // filePath empty: no container, so no frame. When the file's blocks cannot be reserved
    // (a full disk) there is no mapping and the frame is read and written through the file.
    explicit AudioLevel(const QString &filePath, Clock uptime = systemUptime);
    ~AudioLevel();
    AudioLevel(const AudioLevel &) = delete;
    AudioLevel &operator=(const AudioLevel &) = delete;

    // "audioLevel.bin" in the container; mapped once and kept for the life of the process.
    static AudioLevel &shared();
    static QString fileName() { return QStringLiteral("audioLevel.bin"); }

    // The mapping; null without one.
    Frame *frame() const { return m_frame; }

    // The writer: the batch's largest value limited to 0...1 (an empty batch counts as 0).
    void write(std::span<const float> batch);
    void store(float level);
    // The reader: (level, live); live when written less than `liveWindow` ago.
    std::pair<float, bool> read() const;

    static double systemUptime();
    static constexpr double liveWindow = 0.2; // s

private:
    bool mappingIsWhole() const;

    int m_fd = -1;
    Frame *m_frame = nullptr;
    Clock m_uptime;
};

} // namespace sonavra
