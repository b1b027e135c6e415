#include "foundation/UserDefaults.h"

#include "foundation/Disk.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <memory>

namespace sonavra::UserDefaults {

namespace {

bool readJson(QIODevice &device, QSettings::SettingsMap &map)
{
    const QByteArray data = device.readAll();
    if (data.trimmed().isEmpty())
        return true;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        map.insert(it.key(), it.value().toVariant());
    return true;
}

bool writeJson(QIODevice &device, const QSettings::SettingsMap &map)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(it.key(), QJsonValue::fromVariant(it.value()));
    const QByteArray data = QJsonDocument(object).toJson(QJsonDocument::Indented);
    return device.write(data) == data.size();
}

} // namespace

QSettings::Format jsonFormat()
{
    static const QSettings::Format format = QSettings::registerFormat("json", readJson, writeJson);
    return format;
}

QString standardPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/sonavra/defaults.json");
}

QString appGroupPath()
{
    const auto container = Disk::container();
    if (!container)
        qFatal("The app-group container cannot be created; the shared defaults are unavailable");
    return *container + QLatin1Char('/') + QLatin1String(Disk::kAppGroup) + QStringLiteral(".json");
}

QSettings &standard()
{
    thread_local std::unique_ptr<QSettings> settings;
    if (!settings)
        settings = std::make_unique<QSettings>(standardPath(), jsonFormat());
    return *settings;
}

QSettings &appGroup()
{
    thread_local std::unique_ptr<QSettings> settings;
    if (!settings)
        settings = std::make_unique<QSettings>(appGroupPath(), jsonFormat());
    return *settings;
}

bool boolValue(const QSettings &settings, const QString &key, bool defaultValue)
{
    const QVariant value = settings.value(key);
    return value.typeId() == QMetaType::Bool ? value.toBool() : defaultValue;
}

} // namespace sonavra::UserDefaults
