#pragma once

#include "models/Model.h"
#include "ui/state/ListReplace.h"

#include <QSortFilterProxyModel>
#include <QtQml/qqml.h>

namespace sonavra {

class ModelManager;
class SettingsManager;

// Every model the app knows, in ModelManager's order (built-in voice, built-in language,
// custom, organization, remote), each id once (the first, as every lookup takes it), with its
// install state and download progress; follows ModelManager and the favourites.
class ModelsModel : public StateListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Read it from ModelManager.models")
public:
    enum Roles {
        ModelIdRole = Qt::UserRole + 1,
        NameRole,
        DescriptionRole,
        TypeRole,   // ModelType
        EngineRole, // EngineType
        LanguageRole,
        SizeRole,
        ProviderIDRole,
        ExperimentalRole,
        LegacyRole,
        DeprecatedRole,
        IsNewRole,
        SupportsRealtimeRole,
        SupportsDiarizationRole,
        IsInstalledRole,
        IsCustomRole,
        IsOrganizationRole,
        IsFavoriteRole,
        StatusRole,   // VoiceModelStatus
        ProgressRole, // 0..1 while downloading
        ModelRole,    // the whole modelValue
    };
    Q_ENUM(Roles)

    // `settings` may be null: no favourites.
    ModelsModel(ModelManager &manager, SettingsManager *settings, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Model> models() const;
    void refresh();
    void stateChanged(const QList<int> &roles);

    ModelManager &m_manager;
    SettingsManager *m_settings;
    QList<Model> m_rows;
};

namespace ModelLibraryFilterEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ModelLibraryFilter)
enum Value { None, Favorites, Language, Voice, Offline, Downloaded, Custom, Enterprise, Legacy };
Q_ENUM_NS(Value)
} // namespace ModelLibraryFilterEnum

// The item model base the list proxies stand on, known to QML tools by its properties (this Qt
// declares its two proxy classes to them but not their base).
struct AbstractItemModelForeign
{
    Q_GADGET
    QML_FOREIGN(QAbstractItemModel)
    QML_ANONYMOUS
};

// The model library's list: the rows of one filter chip whose name contains the search text.
class ModelFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(sonavra::ModelLibraryFilterEnum::Value filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit ModelFilterModel(QObject *parent = nullptr);

    ModelLibraryFilterEnum::Value filter() const { return m_filter; }
    void setFilter(ModelLibraryFilterEnum::Value filter);
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    int count() const { return rowCount(); }

    static bool matches(ModelLibraryFilterEnum::Value filter, const QModelIndex &row);

signals:
    void filterChanged();
    void searchTextChanged();
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    ModelLibraryFilterEnum::Value m_filter = ModelLibraryFilterEnum::None;
    QString m_searchText;
};

} // namespace sonavra
