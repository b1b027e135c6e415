#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace sonavra {

// The app's information dictionary: a JSON object with the keys "URLScheme",
// "HostBundleIdentifier", "CFBundleDisplayName", "CFBundleName", "CFBundleShortVersionString"
// and "CFBundleVersion". The main bundle reads it once from the file named by SONAVRA_INFO_FILE,
// else from the resource ":/sonavra/Info.json" that the app embeds; without either it has no
// information and every value takes its default.
class Bundle
{
public:
    Bundle() = default;
    explicit Bundle(const QJsonObject &info) : m_info(info), m_hasInfo(true) {}

    static const Bundle &main();
    static Bundle load(const QString &path); // a bundle without information when unreadable
    static QString mainInfoPath();

    static constexpr const char *kInfoFileVariable = "SONAVRA_INFO_FILE";
    static constexpr const char *kInfoResource = ":/sonavra/Info.json";

    bool hasInfo() const { return m_hasInfo; }
    const QJsonObject &info() const { return m_info; }

    // The value under key when it is a string (maybe empty); none otherwise.
    std::optional<QString> string(const QString &key) const;
    // The value under key when it is a non-empty string, else fallback.
    QString nonEmptyString(const QString &key, const QString &fallback) const;

    std::optional<QString> shortVersion() const { return string("CFBundleShortVersionString"); }
    std::optional<QString> buildNumber() const { return string("CFBundleVersion"); }
    // The version and build number the app goes by: the information's, else those the program
    // was built with.
    QString appVersion() const;
    QString appBuildNumber() const;
    QString displayName() const;

private:
    QJsonObject m_info;
    bool m_hasInfo = false;
};

} // namespace sonavra
