/*
 * Loads the app's information from a JSON file or the embedded resource and answers lookups with
 * fallbacks. The main bundle is loaded on first use and kept, so the path variable must be set
 * before then. A failed load yields an empty bundle, and lookups then take the same fallback route
 * as for a missing key.
 */
#include "foundation/Bundle.h"

#include <QFile>
#include <QJsonDocument>

namespace sonavra {

QString Bundle::mainInfoPath()
{
    const QString fromEnv = qEnvironmentVariable(kInfoFileVariable);
    // An empty variable counts as unset, but a path that cannot be read does not fall back to the
    // resource.
    return fromEnv.isEmpty() ? QString(kInfoResource) : fromEnv;
}

Bundle Bundle::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Bundle();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return Bundle();
    return Bundle(doc.object());
}

const Bundle &Bundle::main()
{
    static const Bundle bundle = load(mainInfoPath());
    return bundle;
}

std::optional<QString> Bundle::string(const QString &key) const
{
    const QJsonValue value = m_info.value(key);
    // Numbers are not converted: a CFBundleVersion of 12 without quotes gives none, so
    // appBuildNumber() returns the built-in number.
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

QString Bundle::nonEmptyString(const QString &key, const QString &fallback) const
{
    const auto value = string(key);
    return value && !value->isEmpty() ? *value : fallback;
}

QString Bundle::appVersion() const
{
    return nonEmptyString(QStringLiteral("CFBundleShortVersionString"), QStringLiteral(SONAVRA_SHORT_VERSION));
}

QString Bundle::appBuildNumber() const
{
    return nonEmptyString(QStringLiteral("CFBundleVersion"), QStringLiteral(SONAVRA_BUILD_NUMBER));
}

QString Bundle::displayName() const
{
    // Unlike the version lookups, a present but empty name is returned as it is.
    if (auto name = string("CFBundleDisplayName"))
        return *name;
    if (auto name = string("CFBundleName"))
        return *name;
    return QStringLiteral("Sonavra");
}

} // namespace sonavra
