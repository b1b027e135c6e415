/*
 * Answers questions about the app's identity, the test environment and the machine. Debug, test
 * and memory checks and the machine name each pair a rule that takes its input as an argument with
 * a wrapper that feeds it the real value and keeps the result in a function-local static. Identity
 * strings come from the main bundle, and the debug flag and logging category build on the host
 * identifier. A later change to the environment does not alter a value already computed.
 */
#include "foundation/AppEnvironment.h"

#include "foundation/Bundle.h"

#include <QStringDecoder>

#include <sys/utsname.h>
#include <unistd.h>

namespace sonavra::AppEnvironment {

QString urlScheme()
{
    static const QString value = Bundle::main().nonEmptyString("URLScheme", kDefaultUrlScheme);
    return value;
}

QString hostBundleIdentifier()
{
    static const QString value = Bundle::main().nonEmptyString("HostBundleIdentifier", kDefaultHostBundleIdentifier);
    return value;
}

bool isDebugIdentifier(const QString &identifier)
{
    return identifier.contains(QLatin1String(".debug"), Qt::CaseSensitive);
}

bool isDebug()
{
    static const bool value = isDebugIdentifier(hostBundleIdentifier());
    return value;
}

bool isRunningTestsIn(const QProcessEnvironment &environment)
{
    return environment.contains(QString::fromLatin1(kRunningTestsVariable));
}

bool isRunningTests()
{
    static const bool value = isRunningTestsIn(QProcessEnvironment::systemEnvironment());
    return value;
}

bool isLargeMemory(std::uint64_t bytes)
{
    return bytes >= kLargeMemoryBytes;
}

std::uint64_t physicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf reports failure as -1, which the unsigned casts below would turn into a huge size; 0
    // counts as not large.
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // Widened before multiplying, so a 32-bit long cannot overflow: 1572864 pages of 4096 bytes
    // give exactly 6 GiB, which is already large.
    return std::uint64_t(pages) * std::uint64_t(pageSize);
}

bool hasLargeMemory()
{
    static const bool value = isLargeMemory(physicalMemory());
    return value;
}

QString machineNameFrom(const QByteArray &machine)
{
    // Stateless makes a sequence cut off at the end an error instead of holding it for a next
    // chunk.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(machine);
    if (decoder.hasError())
        return QStringLiteral("Unknown");
    return text;
}

QString machineName()
{
    static const QString value = [] {
        struct utsname info
        {};
        if (uname(&info) != 0)
            return QStringLiteral("Unknown");
        return machineNameFrom(QByteArray(info.machine));
    }();
    return value;
}

const QSet<QString> &actionButtonDeviceModels()
{
    static const QSet<QString> models{"iPhone16,1", "iPhone16,2", "iPhone17,1", "iPhone17,2",
                                      "iPhone17,3", "iPhone17,4", "iPhone17,5", "iPhone18,1",
                                      "iPhone18,2", "iPhone18,3", "iPhone18,4", "iPhone18,5"};
    return models;
}

const QLoggingCategory &logger()
{
    // The category keeps this pointer without copying the text, so the name is static too and
    // built first.
    static const QByteArray name = (hostBundleIdentifier() + ".app").toUtf8();
    static const QLoggingCategory category(name.constData());
    return category;
}

} // namespace sonavra::AppEnvironment
