#include "shell/bridge/AudioLevel.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sonavra {

AudioLevel::AudioLevel(const QString &filePath, Clock uptime) : m_uptime(std::move(uptime))
{
    if (filePath.isEmpty())
        return;
    // Owner-only like every container file: both sides run as the same user.
    m_fd = ::open(QFile::encodeName(filePath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return;
    struct stat status
    {};
    if (::fstat(m_fd, &status) == 0 && status.st_size > off_t(sizeof(Frame)))
        (void)::ftruncate(m_fd, sizeof(Frame));
    // A sparse page faults on its first store when the file system is full; with its blocks
    // reserved the mapping never does. Without them the frame goes through plain reads and writes.
    if (::posix_fallocate(m_fd, 0, sizeof(Frame)) != 0)
        return;
    void *mapped = ::mmap(nullptr, sizeof(Frame), PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
    if (mapped != MAP_FAILED)
        m_frame = static_cast<Frame *>(mapped);
}

AudioLevel::~AudioLevel()
{
    if (m_frame)
        ::munmap(m_frame, sizeof(Frame));
    if (m_fd >= 0)
        ::close(m_fd);
}

bool AudioLevel::mappingIsWhole() const
{
    // Another process may have cut the file short; a load or store past its end would fault.
    struct stat status
    {};
    return m_frame && ::fstat(m_fd, &status) == 0 && status.st_size >= off_t(sizeof(Frame));
}

double AudioLevel::systemUptime()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void AudioLevel::write(std::span<const float> batch)
{
    float largest = 0;
    bool any = false;
    for (float value : batch) {
        if (std::isnan(value))
            continue;
        largest = any ? std::max(largest, value) : value;
        any = true;
    }
    store(std::clamp(any ? largest : 0.0f, 0.0f, 1.0f));
}

void AudioLevel::store(float level)
{
    if (m_fd < 0)
        return;
    if (mappingIsWhole()) {
        // The mapping is page-aligned, so both fields are naturally aligned for atomic access.
        std::atomic_ref<float>(m_frame->level).store(level, std::memory_order_relaxed);
        std::atomic_ref<double>(m_frame->timestamp).store(m_uptime(), std::memory_order_release);
        return;
    }
    const Frame frame{m_uptime(), level, 0};
    (void)::pwrite(m_fd, &frame, sizeof(Frame), 0); // a full disk: the keyboard shows no level
}

std::pair<float, bool> AudioLevel::read() const
{
    if (m_fd < 0)
        return {0.0f, false};
    double timestamp = 0;
    float level = 0;
    if (mappingIsWhole()) {
        timestamp = std::atomic_ref<double>(m_frame->timestamp).load(std::memory_order_acquire);
        level = std::atomic_ref<float>(m_frame->level).load(std::memory_order_relaxed);
    } else {
        Frame frame{};
        if (::pread(m_fd, &frame, sizeof(Frame), 0) != ssize_t(sizeof(Frame)))
            return {0.0f, false};
        timestamp = frame.timestamp;
        level = frame.level;
    }
    return {level, m_uptime() - timestamp < liveWindow};
}

} // namespace sonavra
