#pragma once

#include "models/Model.h"
#include "ui/state/ModelsModel.h"

#include <QSortFilterProxyModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// The model library's list over the rows of the active chip (a ModelFilterModel over
// ModelManager.models): hidden models left out (deprecated, legacy outside its chip,
// experimental unless shown) unless favourite, installed or the picked mode's own; the picker's
// fixed restriction; one part of the list (the new models or the others); sorted by a total key
// so every pair of models has one order. `filter` names the active chip for the legacy rule.
class ModelLibraryModel : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(sonavra::ModelLibraryFilterEnum::Value filter READ filter WRITE setFilter NOTIFY settingsChanged)
    Q_PROPERTY(sonavra::ModelLibraryFilterEnum::Value selectionFilter READ selectionFilter WRITE setSelectionFilter
                   NOTIFY settingsChanged)
    Q_PROPERTY(bool selecting READ selecting WRITE setSelecting NOTIFY settingsChanged)
    Q_PROPERTY(QString currentVoiceModelID READ currentVoiceModelID WRITE setCurrentVoiceModelID NOTIFY settingsChanged)
    Q_PROPERTY(QString currentLanguageModelID READ currentLanguageModelID WRITE setCurrentLanguageModelID NOTIFY
                   settingsChanged)
    Q_PROPERTY(bool experimentalModelsEnabled READ experimentalModelsEnabled WRITE setExperimentalModelsEnabled NOTIFY
                   settingsChanged)
    Q_PROPERTY(Part part READ part WRITE setPart NOTIFY settingsChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Part { All, NewOnly, OthersOnly };
    Q_ENUM(Part)

    // The parts of a name the sort compares: the text before the first digit, the version
    // that follows it (0 when it is no number) and the whole name, all lower-cased.
    struct NameKey
    {
        QString prefix;
        double version = 0;
        QString full;
    };
    static NameKey nameSortKey(const QString &name);

    // What the sort needs of one model besides the model itself.
    struct SortFacts
    {
        bool organization = false;
        bool custom = false;
        bool favorite = false;
    };
    static int sortRank(const Model &model, const SortFacts &facts);
    // A strict total order: group, then (on-device models first, larger first) size, provider
    // name, name key and finally the id.
    static bool sortsBefore(const Model &a, const SortFacts &fa, const Model &b, const SortFacts &fb);

    // The chips offered for a picker restriction and an organization policy, in order.
    static QVariantList visibleFilters(sonavra::ModelLibraryFilterEnum::Value selectionFilter, bool policyInForce,
                                       bool cloudModelsEnabled, bool namesOrganization);

    explicit ModelLibraryModel(QObject *parent = nullptr);

    ModelLibraryFilterEnum::Value filter() const { return m_filter; }
    void setFilter(ModelLibraryFilterEnum::Value value);
    ModelLibraryFilterEnum::Value selectionFilter() const { return m_selectionFilter; }
    void setSelectionFilter(ModelLibraryFilterEnum::Value value);
    bool selecting() const { return m_selecting; }
    void setSelecting(bool value);
    QString currentVoiceModelID() const { return m_currentVoice; }
    void setCurrentVoiceModelID(const QString &value);
    QString currentLanguageModelID() const { return m_currentLanguage; }
    void setCurrentLanguageModelID(const QString &value);
    bool experimentalModelsEnabled() const { return m_experimental; }
    void setExperimentalModelsEnabled(bool value);
    Part part() const { return m_part; }
    void setPart(Part value);
    int count() const { return rowCount(); }

    Q_INVOKABLE QString modelIdAt(int row) const;

signals:
    void settingsChanged();
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    bool isCurrent(const QModelIndex &row) const;
    void changed();

    ModelLibraryFilterEnum::Value m_filter = ModelLibraryFilterEnum::None;
    ModelLibraryFilterEnum::Value m_selectionFilter = ModelLibraryFilterEnum::None;
    bool m_selecting = false;
    QString m_currentVoice;
    QString m_currentLanguage;
    bool m_experimental = false;
    Part m_part = All;
};

// The library's two lists for QML: the new models and the others, each a ModelLibraryModel
// over the same source (the screen's ModelFilterModel of the active chip) with the same settings.
class ModelLibraryLists : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *sourceModel READ sourceModel WRITE setSourceModel NOTIFY changed)
    Q_PROPERTY(int filter READ filter WRITE setFilter NOTIFY changed)
    Q_PROPERTY(int selectionFilter READ selectionFilter WRITE setSelectionFilter NOTIFY changed)
    Q_PROPERTY(bool selecting READ selecting WRITE setSelecting NOTIFY changed)
    Q_PROPERTY(QString currentVoiceModelID READ currentVoiceModelID WRITE setCurrentVoiceModelID NOTIFY changed)
    Q_PROPERTY(
        QString currentLanguageModelID READ currentLanguageModelID WRITE setCurrentLanguageModelID NOTIFY changed)
    Q_PROPERTY(
        bool experimentalModelsEnabled READ experimentalModelsEnabled WRITE setExperimentalModelsEnabled NOTIFY changed)
    Q_PROPERTY(QObject *newModels READ newModels CONSTANT)
    Q_PROPERTY(QObject *otherModels READ otherModels CONSTANT)
    Q_PROPERTY(int newCount READ newCount NOTIFY countsChanged)
    Q_PROPERTY(int otherCount READ otherCount NOTIFY countsChanged)

public:
    explicit ModelLibraryLists(QObject *parent = nullptr);

    QObject *sourceModel() const { return m_new.sourceModel(); }
    void setSourceModel(QObject *model);
    int filter() const { return m_new.filter(); }
    void setFilter(int value);
    int selectionFilter() const { return m_new.selectionFilter(); }
    void setSelectionFilter(int value);
    bool selecting() const { return m_new.selecting(); }
    void setSelecting(bool value);
    QString currentVoiceModelID() const { return m_new.currentVoiceModelID(); }
    void setCurrentVoiceModelID(const QString &value);
    QString currentLanguageModelID() const { return m_new.currentLanguageModelID(); }
    void setCurrentLanguageModelID(const QString &value);
    bool experimentalModelsEnabled() const { return m_new.experimentalModelsEnabled(); }
    void setExperimentalModelsEnabled(bool value);
    QObject *newModels() { return &m_new; }
    QObject *otherModels() { return &m_other; }
    int newCount() const { return m_new.count(); }
    int otherCount() const { return m_other.count(); }

signals:
    void changed();
    void countsChanged();

private:
    template <typename F>
    void both(F apply);

    ModelLibraryModel m_new;
    ModelLibraryModel m_other;
};

} // namespace sonavra
