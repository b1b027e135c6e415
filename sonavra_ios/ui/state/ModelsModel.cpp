/*
 * Supplies list views with one row per model id and narrows those rows by filter and search text.
 * ModelsModel keeps its own copy of the manager's list: a changed list goes through refresh(),
 * while a change in installs, downloads or favourites only marks the affected roles as changed.
 * Those live roles are not stored in the rows; data() asks the manager or the settings at the
 * moment of reading. ModelFilterModel sits on top and sees the rows only through their roles.
 */
#include "ui/state/ModelsModel.h"

#include "models/ModelManager.h"
#include "shell/stores/SettingsManager.h"
#include "ui/state/StateEnums.h"
#include "ui/state/StateValues.h"

#include <QSet>

namespace sonavra {

// The rows are assigned directly, without insert signals, because no view can be attached yet.
// Later changes must go through refresh() so that views hear of them.
ModelsModel::ModelsModel(ModelManager &manager, SettingsManager *settings, QObject *parent)
    : StateListModel(parent), m_manager(manager), m_settings(settings)
{
    m_rows = models();
    connect(&manager, &ModelManager::allModelsChanged, this, &ModelsModel::refresh);
    connect(&manager, &ModelManager::installedVoiceModelIDsChanged, this, [this] {
        stateChanged({IsInstalledRole, StatusRole});
    });
    // StatusRole goes along with ProgressRole because data() takes both from the same
    // voiceModelStatus() result.
    connect(&manager, &ModelManager::voiceModelDownloadProgressChanged, this, [this] {
        stateChanged({StatusRole, ProgressRole});
    });
    if (settings) {
        connect(settings, &SettingsManager::favoriteModelIDsChanged, this, [this] { stateChanged({IsFavoriteRole}); });
    }
}

// Drops repeated ids while keeping the order: ids a, b, a give the rows a, b, with the data of the
// first a.
QList<Model> ModelsModel::models() const
{
    QList<Model> unique;
    QSet<QString> seen;
    for (const Model &model : m_manager.allModels()) {
        if (!seen.contains(model.id)) {
            seen.insert(model.id);
            unique.append(model);
        }
    }
    return unique;
}

void ModelsModel::refresh()
{
    // The id serves as the row key, and models() has already made it unique.
    replaceRows(*this, m_rows, models(), [](const Model &model) { return model.id; });
}

void ModelsModel::stateChanged(const QList<int> &roles)
{
    // The manager's signals do not say which model changed, so the whole range is marked: five
    // rows give 0 to 4. With no rows the last index would be -1, which is not a valid range.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), roles);
}

int ModelsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent must give 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

namespace {
// Compares ids, not whole records, because the rows are copies. It scans the list on each read of
// the role.
bool holds(const QList<Model> &models, const QString &id)
{
    return std::any_of(models.begin(), models.end(), [&](const Model &model) { return model.id == id; });
}
} // namespace

QVariant ModelsModel::data(const QModelIndex &index, int role) const
{
    // Rejects an index that is invalid, belongs to another model or lies past the last row, any of
    // which would make the access to m_rows below wrong.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Model &model = m_rows[index.row()];
    switch (role) {
    case ModelIdRole:
        return model.id;
    case Qt::DisplayRole:
    case NameRole:
        return model.name;
    case DescriptionRole:
        return model.description.value_or(QString());
    case TypeRole:
        return QVariant::fromValue(ModelTypeEnum::from(model.type));
    case EngineRole:
        return QVariant::fromValue(EngineTypeEnum::from(model.engine));
    case LanguageRole:
        return model.language;
    case SizeRole:
        return model.size;
    case ProviderIDRole:
        return model.provider.id;
    case ExperimentalRole:
        return model.experimental;
    case LegacyRole:
        return model.legacy;
    case DeprecatedRole:
        return model.deprecated;
    case IsNewRole:
        return model.isNew;
    case SupportsRealtimeRole:
        return model.supportsRealtime;
    case SupportsDiarizationRole:
        return model.supportsDiarization;
    case IsInstalledRole:
        return m_manager.installedVoiceModelIDs().contains(model.id);
    case IsCustomRole:
        return holds(m_manager.customModels(), model.id);
    case IsOrganizationRole:
        return holds(m_manager.organizationModels(), model.id);
    case IsFavoriteRole:
        // Without settings no model is a favourite.
        return m_settings && m_settings->favoriteModelIDs().contains(model.id);
    case StatusRole:
        return QVariant::fromValue(VoiceModelStatusEnum::from(m_manager.voiceModelStatus(model).kind));
    case ProgressRole:
        return m_manager.voiceModelStatus(model).progress;
    case ModelRole:
        return QVariant::fromValue(ModelValue(model));
    default:
        return {};
    }
}

// This map replaces the default role names, so QML reaches only the roles listed here.
// Qt::DisplayRole is left out but still answered by data() for views that ask for it by number.
QHash<int, QByteArray> ModelsModel::roleNames() const
{
    return {{ModelIdRole, "modelId"},
            {NameRole, "name"},
            {DescriptionRole, "description"},
            {TypeRole, "type"},
            {EngineRole, "engine"},
            {LanguageRole, "language"},
            {SizeRole, "size"},
            {ProviderIDRole, "providerID"},
            {ExperimentalRole, "experimental"},
            {LegacyRole, "legacy"},
            {DeprecatedRole, "deprecated"},
            {IsNewRole, "isNew"},
            {SupportsRealtimeRole, "supportsRealtime"},
            {SupportsDiarizationRole, "supportsDiarization"},
            {IsInstalledRole, "isInstalled"},
            {IsCustomRole, "isCustom"},
            {IsOrganizationRole, "isOrganization"},
            {IsFavoriteRole, "isFavorite"},
            {StatusRole, "status"},
            {ProgressRole, "progress"},
            {ModelRole, "model"}};
}

// The base class has no change signal for a row count, so countChanged is tied to the signals that
// can alter it. Dynamic filtering tests rows again when their source data changes: a model that
// loses its favourite mark leaves the Favorites list without a call from here.
ModelFilterModel::ModelFilterModel(QObject *parent) : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
    connect(this, &QAbstractItemModel::rowsInserted, this, &ModelFilterModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &ModelFilterModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &ModelFilterModel::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &ModelFilterModel::countChanged);
}

// The new value must be stored before invalidateFilter(), which runs filterAcceptsRow() against
// m_filter. Setting the same value again does nothing, which spares a refilter. countChanged may
// fire more than once, since removed and inserted rows also raise it.
void ModelFilterModel::setFilter(ModelLibraryFilterEnum::Value filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    invalidateFilter();
    emit filterChanged();
    emit countChanged();
}

// The text is kept as typed and trimmed only when matching, so an added trailing space is
// announced but selects the same rows.
void ModelFilterModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    invalidateFilter();
    emit searchTextChanged();
    emit countChanged();
}

// Needs only an index that answers ModelsModel's roles, not a proxy instance. Language accepts
// every type other than Voice, and Offline every engine other than Cloud.
bool ModelFilterModel::matches(ModelLibraryFilterEnum::Value filter, const QModelIndex &row)
{
    const auto type = row.data(ModelsModel::TypeRole).value<ModelTypeEnum::Value>();
    switch (filter) {
    case ModelLibraryFilterEnum::None:
        return true;
    case ModelLibraryFilterEnum::Favorites:
        return row.data(ModelsModel::IsFavoriteRole).toBool();
    case ModelLibraryFilterEnum::Language:
        return type != ModelTypeEnum::Voice;
    case ModelLibraryFilterEnum::Voice:
        return type == ModelTypeEnum::Voice;
    case ModelLibraryFilterEnum::Offline:
        return row.data(ModelsModel::EngineRole).value<EngineTypeEnum::Value>() != EngineTypeEnum::Cloud;
    case ModelLibraryFilterEnum::Downloaded:
        return row.data(ModelsModel::IsInstalledRole).toBool();
    case ModelLibraryFilterEnum::Custom:
        return row.data(ModelsModel::IsCustomRole).toBool();
    case ModelLibraryFilterEnum::Enterprise:
        return row.data(ModelsModel::IsOrganizationRole).toBool();
    case ModelLibraryFilterEnum::Legacy:
        return row.data(ModelsModel::LegacyRole).toBool();
    }
    // Reached only by a value outside the enumeration, which then filters nothing.
    return true;
}

// A row must pass both the filter and the search. With Voice and " tiny ", the query becomes
// "tiny", so a voice model named "Tiny A" stays while a language model of that name is dropped.
// Blank text matches every name.
bool ModelFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
    if (!matches(m_filter, row))
        return false;
    const QString query = m_searchText.trimmed();
    return query.isEmpty() || row.data(ModelsModel::NameRole).toString().contains(query, Qt::CaseInsensitive);
}

} // namespace sonavra
