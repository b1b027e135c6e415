#include "foundation/UserDefaults.h"

#include "foundation/Disk.h"
#include "foundation/Log.h"
#include "foundation/records/DamagedJson.h"

#include <QDir>
#include <QFile>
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
    QJsonObject object;
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        object = doc.object();
    } else {
        // A store that does not read whole keeps what still reads, and its bytes are copied
        // aside before the next write puts the entries back in one piece.
        const auto *file = qobject_cast<QFile *>(&device);
        const QString path = file ? file->fileName() : QString();
        bool madeNow = false;
        const QString aside = path.isEmpty() ? QString() : json::keepAside(path, &madeNow);
        if (aside.isEmpty() && !path.isEmpty())
            return false; // no copy: the store stays unwritable rather than lose the file
        const std::optional<QJsonObject> readable = json::salvageObject(data);
        if (readable)
            object = *readable;
        if (madeNow)
            Log::error(QStringLiteral("The preferences file %1 could not be read whole: %2 of its entries still read, "
                                      "and the file as it was is kept as %3")
                           .arg(path)
                           .arg(object.size())
                           .arg(aside));
    }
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
