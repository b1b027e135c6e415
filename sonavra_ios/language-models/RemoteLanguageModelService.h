#pragma once

#include "models/Model.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QUrl>

#include <chrono>
#include <optional>

class QSettings;

namespace sonavra {

// The maker's list of cloud language models, with the last good answer kept in the defaults
// store for when the network is not there.
class RemoteLanguageModelService
{
public:
    static constexpr const char *defaultsKey = "remoteCloudLanguageModels";

    struct Options
    {
        QUrl base; // empty: https:// and the maker API host
        std::chrono::milliseconds timeout{60000};
    };

    RemoteLanguageModelService() = default;
    explicit RemoteLanguageModelService(Options options) : m_options(std::move(options)) {}

    // Asks for the list anew; on any failure returns the cached list (or none). An answer is
    // cached only once it has decoded, so a bad answer never replaces a good list. Never throws.
    QCoro::Task<QList<Model>> fetch(QSettings &defaults) const;

    static std::optional<QList<Model>> cachedModels(const QSettings &defaults);
    // Throws DecodingError.
    static QList<Model> decodeModels(const QByteArray &body);

    QUrl listURL() const;

private:
    Options m_options;
};

} // namespace sonavra
