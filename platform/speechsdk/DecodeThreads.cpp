/*
 * Adds up the processor time of the calling thread and of the threads in this process that bear
 * the same name. The caller's own time comes from its thread clock, the others' from
 * /proc/self/task. Call nameCallingThread() before workers start, or threads that merely inherited
 * the same name are counted too.
 */
#include "platform/speechsdk/DecodeThreads.h"

#include <cstdlib>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace sonavra::speechsdk::decodeThreads {

namespace {

// Gives an empty string for a missing file, a failed read and an empty file alike; at most 256
// bytes are read.
std::string readSmallFile(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buffer[256];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

std::string callingThreadName()
{
    char name[17] = {};
    if (::prctl(PR_GET_NAME, name, 0, 0, 0) != 0)
        return {};
    return name;
}

double callingThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace

// pthread_setname_np() refuses more than 15 characters and leaves the old name, hence the cut.
void nameCallingThread(const std::string &name)
{
    ::pthread_setname_np(::pthread_self(), name.substr(0, 15).c_str());
}

double processorSeconds()
{
    const std::string name = callingThreadName();
    const std::string self = std::to_string(::gettid());
    double total = callingThreadSeconds();
    DIR *dir = ::opendir("/proc/self/task");
    if (!dir)
        return total;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.' || self == entry->d_name)
            continue;
        const std::string task = std::string("/proc/self/task/") + entry->d_name;
        std::string comm = readSmallFile(task + "/comm");
        if (!comm.empty() && comm.back() == '\n')
            comm.pop_back();
        if (comm != name)
            continue;
        // The first field: nanoseconds spent on a processor.
        const std::string schedstat = readSmallFile(task + "/schedstat");
        // A first field of 2500000000 adds 2.5 seconds; a thread that ended meanwhile yields an
        // empty string, which counts as 0.
        total += double(std::strtoull(schedstat.c_str(), nullptr, 10)) / 1e9;
    }
    ::closedir(dir);
    return total;
}

} // namespace sonavra::speechsdk::decodeThreads
