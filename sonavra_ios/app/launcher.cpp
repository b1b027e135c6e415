// The command users run. It answers `--version` itself, having loaded nothing but Qt's core;
// for everything else this process becomes the full program (sonavra-ios-program, beside it or
// in the installed libexec folder), whose two hundred libraries would make a version question
// take longer than a whole small window's start.
#include "foundation/Bundle.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

constexpr const char *kProgram = "sonavra-ios-program";

std::string ownFolder()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    const std::string self(path, size_t(length));
    const size_t slash = self.rfind('/');
    return slash == std::string::npos ? std::string() : self.substr(0, slash);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        const QByteArray version = sonavra::Bundle::main().appVersion().toUtf8();
        std::printf("sonavra-ios %s\n", version.constData());
        return 0;
    }
    const std::string folder = ownFolder();
    // The program tells the user this command's own path for a desktop shortcut when the
    // search path would not find it.
    ::setenv("SONAVRA_COMMAND", (folder + "/sonavra-ios").c_str(), 1);
    for (const std::string &candidate : {folder + '/' + kProgram, folder + "/../libexec/sonavra/" + kProgram}) {
        if (::access(candidate.c_str(), X_OK) == 0) {
            ::execv(candidate.c_str(), argv);
            std::fprintf(stderr, "sonavra-ios: cannot start %s: %s\n", candidate.c_str(), std::strerror(errno));
            return 127;
        }
    }
    std::fprintf(stderr, "sonavra-ios: %s is not installed beside this command\n", kProgram);
    return 127;
}
