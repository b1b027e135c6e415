#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace sonavra::json {

// What still reads of a JSON object that does not parse whole: a file cut short by a full
// disk or a crash mid-write keeps every member written before the cut. Nothing when not even
// the opening of an object reads.
std::optional<QJsonObject> salvageObject(const QByteArray &bytes);

// Copies a file that cannot be read whole next to itself, as "<name>.unreadable" (then
// "<name>.unreadable-2", …), before anything writes over it. A copy already kept with the same
// bytes is reused (`madeNow` false). The copy's path, or empty when it could not be made.
QString keepAside(const QString &path, bool *madeNow = nullptr);

} // namespace sonavra::json
