#pragma once

#include "language-models/CustomLanguageModelService.h"
#include "language-models/RemoteLanguageModelService.h"
#include "models/ModelServices.h"

class QSettings;

namespace sonavra {

// The language-model lists the model manager keeps: the user's custom models, the
// organisation's, and the maker's cloud list.
class LanguageModelSourcesService : public LanguageModelSources
{
public:
    LanguageModelSourcesService(CustomLanguageModelService custom, RemoteLanguageModelService remote,
                                QSettings &defaults)
        : m_custom(std::move(custom)), m_remote(std::move(remote)), m_defaults(defaults)
    {}

    QCoro::Task<QList<Model>> loadCustomModels() override { return m_custom.loadModels(); }
    QCoro::Task<CustomModelKeys> readCustomModelKeys() override { return m_custom.readKeys(); }
    QCoro::Task<CustomModelKeys> readCustomModelKey(QString id) override { return m_custom.readKey(std::move(id)); }
    QCoro::Task<QList<Model>> organizationModels() override { return m_custom.organizationModels(); }
    QCoro::Task<QList<Model>> fetchCloudLanguageModels() override { return m_remote.fetch(m_defaults); }
    bool saveModelConfiguration(const ModelConfiguration &configuration) override
    {
        return m_custom.save(configuration);
    }
    Kept keepModelConfiguration(const ModelConfiguration &configuration) override
    {
        return m_custom.keep(configuration);
    }
    // Never throws: a file or key that is already gone is no failure.
    void deleteModelConfiguration(const QString &id) override { m_custom.deleteModelConfiguration(id); }

private:
    CustomLanguageModelService m_custom;
    RemoteLanguageModelService m_remote;
    QSettings &m_defaults;
};

} // namespace sonavra
