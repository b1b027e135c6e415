/*
 * Estimates how many threads a decode can use without competing for processors. Each look takes
 * the running count from loadavg and subtracts this process's own runnable threads; the median of
 * the looks is then taken off the affinity count and the result clamped. Failure travels as -1
 * from the parser up to choose(), which then ignores the load. Objects hold nothing but the proc
 * root, and an estimate blocks its caller while it sleeps between looks.
 */
#include "platform/speechsdk/ProcessorBudget.h"

#include <algorithm>
#include <charconv>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace sonavra::speechsdk {

namespace {

// A small file of the kernel's, read whole; empty when it cannot be read.
std::string readSmallFile(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    // One read of at most 512 bytes is enough: the callers need only fields near the start of the
    // line.
    char buffer[512];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

} // namespace

ProcessorBudget::ProcessorBudget(std::string procRoot) : m_procRoot(std::move(procRoot)) {}

int ProcessorBudget::usableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    // hardware_concurrency() may return 0 when the count is unknown, so the floor of 1 matters
    // here too.
    return std::max(1, int(std::thread::hardware_concurrency()));
}

int ProcessorBudget::choose(int usable, int otherRunnable, int ceiling)
{
    // With 8 usable, 3 others and a ceiling of 4, 5 are free and the result is 4; with 10 others,
    // -2 becomes 1. The inner max keeps clamp's upper bound from falling below its lower one,
    // which would be undefined.
    const int free = otherRunnable < 0 ? usable : usable - otherRunnable;
    return std::clamp(free, 1, std::max(1, ceiling));
}

int ProcessorBudget::runningFromLoadavg(std::string_view line)
{
    // Three averages, then "running/total", then the last process id.
    size_t at = 0;
    // For "0.52 0.61 0.70 3/412 9876" the position moves to 5, 10 and then 15, where the running
    // count starts.
    for (int field = 0; field < 3; ++field) {
        at = line.find(' ', at);
        if (at == std::string_view::npos)
            return -1;
        ++at;
    }
    const size_t slash = line.find('/', at);
    if (slash == std::string_view::npos || slash == at)
        return -1;
    int running = -1;
    const auto [end, error] = std::from_chars(line.data() + at, line.data() + slash, running);
    if (error != std::errc() || end != line.data() + slash)
        return -1;
    return running;
}

bool ProcessorBudget::taskIsRunnable(std::string_view statLine)
{
    // The name in parentheses may itself hold spaces and parentheses: the state follows the last ')'.
    const size_t close = statLine.rfind(')');
    if (close == std::string_view::npos || close + 2 >= statLine.size())
        return false;
    return statLine[close + 1] == ' ' && statLine[close + 2] == 'R';
}

int ProcessorBudget::lookOnce() const
{
    const int running = runningFromLoadavg(readSmallFile(m_procRoot + "/loadavg"));
    if (running < 0)
        return -1;
    // This process's own runnable threads (the one reading, and workers of an earlier decode
    // that still spin) are not competition.
    int own = 0;
    const std::string tasks = m_procRoot + "/self/task";
    if (DIR *dir = ::opendir(tasks.c_str())) {
        // A thread that ends during the walk gives an empty stat line, which counts as not
        // runnable.
        while (const dirent *entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            if (taskIsRunnable(readSmallFile(tasks + '/' + entry->d_name + "/stat")))
                ++own;
        }
        ::closedir(dir);
    }
    // The two counts are read at different moments, so own can exceed running; the floor also
    // keeps negative values for failure alone.
    return std::max(0, running - own);
}

int ProcessorBudget::otherRunnableTasks() const
{
    std::vector<int> looks;
    for (int i = 0; i < kSamples; ++i) {
        if (i > 0)
            std::this_thread::sleep_for(kSpacing);
        const int look = lookOnce();
        if (look < 0)
            return -1;
        looks.push_back(look);
    }
    // Looks of 0, 1, 7, 1, 0 give 1: the spike of 7 has no weight.
    std::nth_element(looks.begin(), looks.begin() + std::ptrdiff_t(looks.size() / 2), looks.end());
    return looks[looks.size() / 2];
}

int ProcessorBudget::threads(int ceiling) const
{
    return choose(usableProcessors(), otherRunnableTasks(), ceiling);
}

} // namespace sonavra::speechsdk
