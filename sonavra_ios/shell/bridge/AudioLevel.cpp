#include "shell/bridge/AudioLevel.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace sonavra {

AudioLevel::AudioLevel(const QString &filePath, Clock uptime)
    : m_uptime(std::move(uptime))
{
    if (filePath.isEmpty())
        return;
    // Owner-only like every container file: both sides run as the same user.
    const int fd = ::open(QFile::encodeName(filePath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (::ftruncate(fd, sizeof(Frame)) == 0) {
        void *mapped = ::mmap(nullptr, sizeof(Frame), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (mapped != MAP_FAILED)
            m_frame = static_cast<Frame *>(mapped);
    }
    ::close(fd);
}

AudioLevel::~AudioLevel()
{
    if (m_frame)
        ::munmap(m_frame, sizeof(Frame));
}

double AudioLevel::systemUptime()
{
    timespec now {};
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
    if (!m_frame)
        return;
    // The mapping is page-aligned, so both fields are naturally aligned for atomic access.
    std::atomic_ref<float>(m_frame->level).store(level, std::memory_order_relaxed);
    std::atomic_ref<double>(m_frame->timestamp).store(m_uptime(), std::memory_order_release);
}

std::pair<float, bool> AudioLevel::read() const
{
    if (!m_frame)
        return {0.0f, false};
    const double timestamp = std::atomic_ref<double>(m_frame->timestamp).load(std::memory_order_acquire);
    const float level = std::atomic_ref<float>(m_frame->level).load(std::memory_order_relaxed);
    return {level, m_uptime() - timestamp < liveWindow};
}

} // namespace sonavra
