#pragma once

#include <QLoggingCategory>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>

#include <cstdint>

namespace sonavra::AppEnvironment {

// Process-wide constants, computed once on first use (thread-safe) and never changed.

QString urlScheme();            // "URLScheme" of the main bundle, else "sonavra"
QString hostBundleIdentifier(); // "HostBundleIdentifier", else "com.Corvane.sonavra-ios"
bool isDebug();                 // the host bundle identifier contains ".debug"
bool isRunningTests();          // SONAVRA_RUNNING_TESTS is in the environment (any value)
bool hasLargeMemory();          // at least 6 GiB of physical memory
QString machineName();          // uname's machine field, "Unknown" when not UTF-8
const QSet<QString> &actionButtonDeviceModels();
// The logging category "<hostBundleIdentifier>.app"; its levels follow QT_LOGGING_RULES.
const QLoggingCategory &logger();

inline constexpr const char *kDefaultUrlScheme = "sonavra";
inline constexpr const char *kDefaultHostBundleIdentifier = "com.Corvane.sonavra-ios";
// Present (with any value, also empty) in every test run: selects the test keychain service and
// keeps background scheduling out.
inline constexpr const char *kRunningTestsVariable = "SONAVRA_RUNNING_TESTS";
inline constexpr std::uint64_t kLargeMemoryBytes = 6ull * 1024 * 1024 * 1024; // bytes

// The rules behind the constants, for callers that hold other inputs.
bool isDebugIdentifier(const QString &hostBundleIdentifier);
bool isRunningTestsIn(const QProcessEnvironment &environment);
bool isLargeMemory(std::uint64_t physicalMemory); // bytes
QString machineNameFrom(const QByteArray &unameMachine);
std::uint64_t physicalMemory(); // bytes, 0 when unknown

} // namespace sonavra::AppEnvironment
