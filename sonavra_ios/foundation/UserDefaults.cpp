/*
 * Gives QSettings a JSON file format and hands out one settings object per thread for each of two
 * stores. QSettings calls readJson() and writeJson() when it loads and saves, and both consult one
 * process-wide set of held paths. A read that can neither parse a file nor get a copy of it kept
 * puts its path in that set, and writes to it then fail until a later read lifts the hold.
 */
#include "foundation/UserDefaults.h"

#include "foundation/Disk.h"
#include "foundation/Log.h"
#include "foundation/records/DamagedJson.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>

#include <memory>

namespace sonavra::UserDefaults {

namespace {

// Stores that do not read whole and could not be copied aside: nothing may be written over
// them, since a write holds only what read.
QMutex &heldMutex()
{
    static QMutex mutex;
    return mutex;
}
QSet<QString> &heldPaths()
{
    static QSet<QString> paths;
    return paths;
}
// An empty path stands for a device that is not a file and is ignored. The lock is needed because
// settings objects on several threads share the one set.
void hold(const QString &path, bool held)
{
    if (path.isEmpty())
        return;
    QMutexLocker lock(&heldMutex());
    if (held)
        heldPaths().insert(path);
    else
        heldPaths().remove(path);
}
bool isHeld(const QString &path)
{
    QMutexLocker lock(&heldMutex());
    return heldPaths().contains(path);
}

// QFileDevice is the base of both QFile and QSaveFile, and a QSaveFile reports its target's name,
// not the temporary one, so a hold set while reading matches while writing.
QString fileNameOf(QIODevice &device)
{
    const auto *file = qobject_cast<QFileDevice *>(&device);
    return file ? file->fileName() : QString();
}

bool readJson(QIODevice &device, QSettings::SettingsMap &map)
{
    const QByteArray data = device.readAll();
    const QString path = fileNameOf(device);
    // A blank file is an empty store, not a damaged one. It also lifts an earlier hold, as no
    // entries are left to protect.
    if (data.trimmed().isEmpty()) {
        hold(path, false);
        return true;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    QJsonObject object;
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        object = doc.object();
        hold(path, false);
    } else {
        // A store that does not read whole keeps what still reads, and its bytes are copied
        // aside before the next write puts the entries back in one piece.
        bool madeNow = false;
        // Without a path there is no copy and no hold, yet salvage still runs. With a path, an
        // empty result sets the hold and ends the read.
        const QString aside = path.isEmpty() ? QString() : json::keepAside(path, &madeNow);
        hold(path, aside.isEmpty());
        if (aside.isEmpty() && !path.isEmpty()) {
            // No copy: the store stays unwritable rather than lose the file.
            Log::error(QStringLiteral("The preferences file %1 could not be read whole, and no copy of it could be "
                                      "kept; it is not written until it reads again")
                           .arg(path));
            return false;
        }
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
    if (isHeld(fileNameOf(device)))
        return false; // the write is dropped and the file stays as it is
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(it.key(), QJsonValue::fromVariant(it.value()));
    const QByteArray data = QJsonDocument(object).toJson(QJsonDocument::Indented);
    return device.write(data) == data.size();
}

} // namespace

QSettings::Format jsonFormat()
{
    // Registered once, because each registerFormat() call takes another of QSettings' limited
    // custom format slots.
    static const QSettings::Format format = QSettings::registerFormat("json", readJson, writeJson);
    return format;
}

QString standardPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/sonavra/defaults.json");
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
    // The object is destroyed when its thread ends, so the returned reference must not be kept or
    // passed to another thread.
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
    // Checks the stored type instead of converting: the string "true", the number 1 and a missing
    // key all give defaultValue.
    return value.typeId() == QMetaType::Bool ? value.toBool() : defaultValue;
}

} // namespace sonavra::UserDefaults
