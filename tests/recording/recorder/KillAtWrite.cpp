// Test-only: kills this process with SIGKILL just before its k-th file or database write once
// armed. The definitions below take the place of the C library's for every library of the
// process (the executable's symbols come first), and forward to the real ones.
#include "KillAtWrite.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace {
std::atomic<bool> armed{false};
std::atomic<int> count{0};
int killAt = 0;

void tick()
{
    if (!armed.load())
        return;
    const int n = ++count;
    if (killAt > 0 && n >= killAt)
        ::raise(SIGKILL);
}

template <typename F>
F real(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}
} // namespace

namespace sonavra::test {
void armKillAtWrite(int k)
{
    killAt = k;
    count = 0;
    armed = true;
}
int writesSinceArmed()
{
    return count.load();
}
} // namespace sonavra::test

extern "C" {

ssize_t write(int fd, const void *buffer, size_t size)
{
    static auto next = real<ssize_t (*)(int, const void *, size_t)>("write");
    if (fd > 2)
        tick();
    return next(fd, buffer, size);
}

ssize_t pwrite64(int fd, const void *buffer, size_t size, off64_t offset)
{
    static auto next = real<ssize_t (*)(int, const void *, size_t, off64_t)>("pwrite64");
    tick();
    return next(fd, buffer, size, offset);
}

ssize_t pwrite(int fd, const void *buffer, size_t size, off_t offset)
{
    static auto next = real<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    tick();
    return next(fd, buffer, size, offset);
}

int rename(const char *from, const char *to)
{
    static auto next = real<int (*)(const char *, const char *)>("rename");
    tick();
    return next(from, to);
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    static auto next = real<int (*)(int, const char *, int, const char *)>("renameat");
    tick();
    return next(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    static auto next = real<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    tick();
    return next(fromDir, from, toDir, to, flags);
}

int unlink(const char *path)
{
    static auto next = real<int (*)(const char *)>("unlink");
    tick();
    return next(path);
}

} // extern "C"
