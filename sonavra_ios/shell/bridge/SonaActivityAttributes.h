#pragma once

#include <QByteArray>
#include <QJsonObject>

namespace sonavra {

// The recording Live Activity's attributes, written by the app and read by the activity
// program. The activity carries no data of its own: both records are empty, every value of
// either is alike, and their JSON form is {}.
struct SonaActivityAttributes
{
    struct ContentState
    {
        bool operator==(const ContentState &) const = default;

        QJsonObject toJson() const { return {}; }
        // Reads nothing: any well-formed JSON value yields the one value.
        static ContentState fromJson(const QJsonValue &) { return {}; }
    };

    bool operator==(const SonaActivityAttributes &) const = default;

    QJsonObject toJson() const { return {}; }
    static SonaActivityAttributes fromJson(const QJsonValue &) { return {}; }
};

inline size_t qHash(const SonaActivityAttributes::ContentState &, size_t seed = 0) noexcept
{
    return seed;
}

} // namespace sonavra
