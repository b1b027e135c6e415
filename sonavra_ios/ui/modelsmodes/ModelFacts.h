#pragma once

#include "models/Model.h"
#include "ui/state/StateValues.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

namespace sonavra {

// How a model's sheet treats it, the first that applies.
namespace ModelAvailabilityEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ModelAvailability)
enum Value { Normal, SlowInKeyboard, Experimental, Legacy, Deprecated, Unsupported };
Q_ENUM_NS(Value)
} // namespace ModelAvailabilityEnum

// What a library row shows in front of the model.
namespace ModelControlStateEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ModelControlState)
enum Value { Favorite, Download, Progress, DeprecatedWarning, Unsupported };
Q_ENUM_NS(Value)
} // namespace ModelControlStateEnum

// What the model library, its rows, the detail sheet and the mode editor's rows derive from a
// model, the device and the organization policy. Models are named by id; an unknown id reads
// as an empty model. `revision` grows whenever models, installs, downloads, favourites or modes
// change, so bindings that read it are re-evaluated.
class ModelFacts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    using Availability = ModelAvailabilityEnum::Value;

    // Bindings pass `revision` (and what else they watch) as `stamp`, so the engine sees them
    // read it; the value itself is ignored.
    explicit ModelFacts(QObject *parent = nullptr);
    static ModelFacts *create(QQmlEngine *qmlEngine, QJSEngine *engine);

    int revision() const { return m_revision; }

    // At least 6 GiB of memory; a test may pretend either way (none: the real answer).
    static bool hasHighMemory();
    static void setHighMemoryForTesting(std::optional<bool> value);
    static bool isSupportedOnDevice(const Model &model);
    static Availability availabilityOf(const Model &model);
    static QString tagsTextOf(const Model &model);
    static QString editionNameOf(const QString &id);
    static int filledSegmentsOf(int rating);

    Q_INVOKABLE bool isSupportedOnDevice(const QString &id) const;
    Q_INVOKABLE int availability(const QString &id) const;
    Q_INVOKABLE QString editionName(const QString &id) const { return editionNameOf(id); }
    Q_INVOKABLE QString tagsText(const QString &id) const;
    Q_INVOKABLE QString typeText(const QString &id) const;
    Q_INVOKABLE QString providerText(const QString &id, int stamp = 0) const;
    Q_INVOKABLE int filledSegments(int rating) const { return filledSegmentsOf(rating); }
    // A language model of the user's own account (not the maker's, not the organization's).
    Q_INVOKABLE bool isCustomLanguageModel(const QString &id) const;
    Q_INVOKABLE bool isBlockedByOrganization(const QString &id, int stamp = 0) const;
    Q_INVOKABLE bool isUnavailable(const QString &id, int stamp = 0) const;
    Q_INVOKABLE bool isUsable(const QString &id, int stamp = 0) const;
    Q_INVOKABLE bool isDimmed(const QString &id, int stamp = 0) const;
    Q_INVOKABLE int controlState(const QString &id, int stamp = 0) const;
    Q_INVOKABLE bool showsUseInAllModes(const QString &id, int stamp = 0) const;
    Q_INVOKABLE bool isWhisperModel(const QString &id) const;
    // The provider a logo draws: {id, name, host, plainScheme}.
    Q_INVOKABLE QVariantMap displayProvider(const QString &id) const;
    Q_INVOKABLE QVariantMap provider(const QString &providerID) const;
    Q_INVOKABLE bool hasProvider(const QString &providerID) const;

    // The mode editor's rows.
    // The languages the mode's voice model offers: {id, name} in the model's order.
    Q_INVOKABLE QVariantList voiceLanguages(const QString &voiceModelID) const;
    // Those of `languages` whose base code is one of the preferred ones' ("de-DE" -> "de").
    Q_INVOKABLE static QVariantList preferredOnly(const QVariantList &languages, const QStringList &preferred);
    Q_INVOKABLE static QVariantMap language(const QString &code);
    // The voice or language model menu of a mode: {sections: [{title, items}], pinned, selectedId,
    // currentName, found}; items are {id, name}.
    Q_INVOKABLE QVariantMap modelMenu(const sonavra::ModeValue &mode, bool voice) const;
    Q_INVOKABLE bool isVantorLegacyOffer(const sonavra::ModeValue &mode) const;
    Q_INVOKABLE QString n3VoiceID() const { return Model::n3Voice().id; }
    // The library's chips for a picker restriction and the organization policy, in order.
    Q_INVOKABLE static QVariantList visibleFilters(int selectionFilter, bool policyInForce, bool cloudModelsEnabled,
                                                   bool namesOrganization);
    // `value`, read after `stamp`: bindings write ModelFacts.after(revision, lookup) so that a
    // change of revision re-evaluates the lookup.
    Q_INVOKABLE static QVariant after(const QVariant &stamp, const QVariant &value)
    {
        Q_UNUSED(stamp);
        return value;
    }
    Q_INVOKABLE static bool sameMode(const sonavra::ModeValue &a, const sonavra::ModeValue &b)
    {
        return a.value == b.value;
    }
    // Adds one to a named usage counter of the crash and performance reporter.
    Q_INVOKABLE static void countUsage(const QString &metric);

signals:
    void revisionChanged();

private:
    std::optional<Model> find(const QString &id) const;
    bool isOrganizationModel(const Model &model) const;
    bool blockedByOrganization(const Model &model) const;
    void bump();

    int m_revision = 0;
};

} // namespace sonavra
