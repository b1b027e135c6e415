/*
 * Picks, orders and splits the model rows shown in the library. Each proxy reads its facts through
 * the source rows' roles: filterAcceptsRow decides whether a row stays, and lessThan hands both
 * models and their flags to sortsBefore, which compares rank first and finer keys on a tie. A
 * setter that really changes a value goes through changed(), which filters and sorts again before
 * the signals go out. ModelLibraryLists keeps two such proxies over one source, one for new models
 * and one for the rest, and writes every setting to both, so the getters can answer from the first
 * alone.
 */
#include "ui/modelsmodes/ModelLibraryModel.h"

#include "ui/state/StateValues.h"

#include <QChar>

namespace sonavra {

namespace {

Model modelOf(const QModelIndex &row)
{
    return row.data(ModelsModel::ModelRole).value<ModelValue>().value;
}

ModelLibraryModel::SortFacts factsOf(const QModelIndex &row)
{
    return {row.data(ModelsModel::IsOrganizationRole).toBool(), row.data(ModelsModel::IsCustomRole).toBool(),
            row.data(ModelsModel::IsFavoriteRole).toBool()};
}

// Compares by character code, not by locale, so the order of names is the same on every device.
// Case plays no part because nameSortKey has already lower-cased both sides.
int compareText(const QString &a, const QString &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

// Splits at the first number: "Alpha 3.5 Mini" gives prefix "alpha ", version 3.5 and full "alpha
// 3.5 mini". Without a number the prefix is the whole name.
ModelLibraryModel::NameKey ModelLibraryModel::nameSortKey(const QString &name)
{
    NameKey key;
    key.full = name.toLower();
    qsizetype i = 0;
    while (i < name.size() && !name.at(i).isNumber())
        ++i;
    key.prefix = name.left(i).toLower();
    // Dots are taken along with the digits, so a run like "1.2.3" is read whole, fails to convert
    // and counts as version 0.
    qsizetype end = i;
    while (end < name.size() && (name.at(end).isNumber() || name.at(end) == QLatin1Char('.')))
        ++end;
    bool ok = false;
    const double version = name.mid(i, end - i).toDouble(&ok);
    key.version = ok ? version : 0;
    return key;
}

// The first match wins, so the order of the tests matters: an organization's legacy model stays in
// group 0 and a custom one in group 1. Lower ranks come first in the list.
int ModelLibraryModel::sortRank(const Model &model, const SortFacts &facts)
{
    if (facts.organization)
        return 0;
    if (facts.custom)
        return 1;
    if (model.displayProvider() == providers::n3Display())
        return 2;
    if (model.experimental)
        return 3;
    // Tested before the engine, so a legacy on-device model goes last with 6. Once it is a
    // favourite it falls through to 5, or to 4 if it runs elsewhere.
    if (model.legacy && !facts.favorite)
        return 6;
    if (model.engine == EngineType::ggml)
        return 5;
    return 4;
}

bool ModelLibraryModel::sortsBefore(const Model &a, const SortFacts &fa, const Model &b, const SortFacts &fb)
{
    const int ra = sortRank(a, fa);
    const int rb = sortRank(b, fb);
    if (ra != rb)
        return ra < rb;
    // Sizes only order on-device models; one group may mix them with others, so the on-device
    // ones come first there, which keeps the order transitive.
    const bool ga = a.engine == EngineType::ggml;
    const bool gb = b.engine == EngineType::ggml;
    // Without this step three models of one group could form a circle. Take on-device models of
    // 100 MB from provider "C" and 50 MB from provider "A", and a cloud model from "B": size puts
    // the first before the second, provider names put the second before the cloud model and the
    // cloud model before the first.
    if (ga != gb)
        return ga;
    if (ga && a.sizeMB() != b.sizeMB())
        return a.sizeMB() > b.sizeMB();
    const int providerOrder = QString::localeAwareCompare(a.displayProvider().name, b.displayProvider().name);
    if (providerOrder != 0)
        return providerOrder < 0;
    const NameKey ka = nameSortKey(a.name);
    const NameKey kb = nameSortKey(b.name);
    if (const int c = compareText(ka.prefix, kb.prefix))
        return c < 0;
    // The higher version comes first, compared as a number: "Alpha 10" precedes "Alpha 9", which a
    // text comparison would turn round.
    if (ka.version != kb.version)
        return ka.version > kb.version;
    if (const int c = compareText(ka.full, kb.full))
        return c < 0;
    return a.id < b.id;
}

QVariantList ModelLibraryModel::visibleFilters(ModelLibraryFilterEnum::Value selectionFilter, bool policyInForce,
                                               bool cloudModelsEnabled, bool namesOrganization)
{
    using F = ModelLibraryFilterEnum::Value;
    QVariantList out;
    // The order of this list is the order of the chips. With a Voice restriction and no policy the
    // result is Favorites, Offline, Downloaded and Legacy.
    for (const F f :
         {F::Favorites, F::Language, F::Voice, F::Offline, F::Downloaded, F::Custom, F::Enterprise, F::Legacy}) {
        bool shown = true;
        switch (f) {
        case F::Language:
        case F::Voice:
            shown = selectionFilter == F::None;
            break;
        case F::Offline:
        case F::Downloaded:
            shown = selectionFilter != F::Language;
            break;
        case F::Custom:
            shown = selectionFilter != F::Voice && (!policyInForce || cloudModelsEnabled);
            break;
        case F::Enterprise:
            shown = policyInForce && namesOrganization;
            break;
        // Favorites and Legacy have no condition and are offered under every restriction and
        // policy.
        default:
            break;
        }
        if (shown)
            out << int(f);
    }
    return out;
}

ModelLibraryModel::ModelLibraryModel(QObject *parent) : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
    // The proxy keeps the source's order until sort() has been called once; from then on the
    // dynamic setting keeps it sorted as the source changes. The column only has to exist, since
    // lessThan reads roles.
    sort(0);
    connect(this, &QAbstractItemModel::rowsInserted, this, &ModelLibraryModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &ModelLibraryModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &ModelLibraryModel::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &ModelLibraryModel::countChanged);
}

// Call this after the member is set, because invalidate() runs the filter and the sort with the
// new value. countChanged goes out even if the number of rows stayed the same.
void ModelLibraryModel::changed()
{
    invalidate();
    emit settingsChanged();
    emit countChanged();
}

void ModelLibraryModel::setFilter(ModelLibraryFilterEnum::Value value)
{
    if (value != m_filter) {
        m_filter = value;
        changed();
    }
}

void ModelLibraryModel::setSelectionFilter(ModelLibraryFilterEnum::Value value)
{
    if (value != m_selectionFilter) {
        m_selectionFilter = value;
        changed();
    }
}

void ModelLibraryModel::setSelecting(bool value)
{
    if (value != m_selecting) {
        m_selecting = value;
        changed();
    }
}

void ModelLibraryModel::setCurrentVoiceModelID(const QString &value)
{
    if (value != m_currentVoice) {
        m_currentVoice = value;
        changed();
    }
}

void ModelLibraryModel::setCurrentLanguageModelID(const QString &value)
{
    if (value != m_currentLanguage) {
        m_currentLanguage = value;
        changed();
    }
}

void ModelLibraryModel::setExperimentalModelsEnabled(bool value)
{
    if (value != m_experimental) {
        m_experimental = value;
        changed();
    }
}

void ModelLibraryModel::setPart(Part value)
{
    if (value != m_part) {
        m_part = value;
        changed();
    }
}

// A row outside the list gives an invalid index and so an empty id.
QString ModelLibraryModel::modelIdAt(int row) const
{
    return index(row, 0).data(ModelsModel::ModelIdRole).toString();
}

// Outside the picker no row is current. A row that is not a voice model is compared with the
// language model's id.
bool ModelLibraryModel::isCurrent(const QModelIndex &row) const
{
    if (!m_selecting)
        return false;
    const QString id = row.data(ModelsModel::ModelIdRole).toString();
    const bool voice = row.data(ModelsModel::TypeRole).value<ModelTypeEnum::Value>() == ModelTypeEnum::Voice;
    return id == (voice ? m_currentVoice : m_currentLanguage);
}

bool ModelLibraryModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
    const bool isNew = row.data(ModelsModel::IsNewRole).toBool();
    if ((m_part == NewOnly && !isNew) || (m_part == OthersOnly && isNew))
        return false;
    // Only the first matching flag counts: a deprecated model that is also legacy stays hidden
    // even under the Legacy chip, and a legacy one that is also experimental follows the legacy
    // rule alone.
    bool hidden = false;
    if (row.data(ModelsModel::DeprecatedRole).toBool())
        hidden = true;
    else if (row.data(ModelsModel::LegacyRole).toBool())
        hidden = m_filter != ModelLibraryFilterEnum::Legacy;
    else if (row.data(ModelsModel::ExperimentalRole).toBool())
        hidden = !m_experimental;
    if (hidden && !row.data(ModelsModel::IsFavoriteRole).toBool() && !isCurrent(row)
        && !row.data(ModelsModel::IsInstalledRole).toBool())
        return false;
    // The picker's restriction applies last and has no exceptions, so a favourite or installed
    // model of the wrong kind is still left out.
    return ModelFilterModel::matches(m_selectionFilter, row);
}

bool ModelLibraryModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    return sortsBefore(modelOf(left), factsOf(left), modelOf(right), factsOf(right));
}

// The two parts exclude each other on IsNewRole, so a source row shows up in at most one list.
ModelLibraryLists::ModelLibraryLists(QObject *parent) : QObject(parent)
{
    m_new.setPart(ModelLibraryModel::NewOnly);
    m_other.setPart(ModelLibraryModel::OthersOnly);
    connect(&m_new, &ModelLibraryModel::countChanged, this, &ModelLibraryLists::countsChanged);
    connect(&m_other, &ModelLibraryModel::countChanged, this, &ModelLibraryLists::countsChanged);
}

// changed() is emitted once, after both lists hold the new value, and also when the value was the
// same; the lists themselves skip equal values.
template <typename F>
void ModelLibraryLists::both(F apply)
{
    apply(m_new);
    apply(m_other);
    emit changed();
}

void ModelLibraryLists::setSourceModel(QObject *model)
{
    // An object that is not an item model becomes null here, which detaches both lists from their
    // source.
    auto *source = qobject_cast<QAbstractItemModel *>(model);
    if (source != m_new.sourceModel())
        both([&](ModelLibraryModel &m) { m.setSourceModel(source); });
}

void ModelLibraryLists::setFilter(int value)
{
    both([&](ModelLibraryModel &m) { m.setFilter(ModelLibraryFilterEnum::Value(value)); });
}

void ModelLibraryLists::setSelectionFilter(int value)
{
    both([&](ModelLibraryModel &m) { m.setSelectionFilter(ModelLibraryFilterEnum::Value(value)); });
}

void ModelLibraryLists::setSelecting(bool value)
{
    both([&](ModelLibraryModel &m) { m.setSelecting(value); });
}

void ModelLibraryLists::setCurrentVoiceModelID(const QString &value)
{
    both([&](ModelLibraryModel &m) { m.setCurrentVoiceModelID(value); });
}

void ModelLibraryLists::setCurrentLanguageModelID(const QString &value)
{
    both([&](ModelLibraryModel &m) { m.setCurrentLanguageModelID(value); });
}

void ModelLibraryLists::setExperimentalModelsEnabled(bool value)
{
    both([&](ModelLibraryModel &m) { m.setExperimentalModelsEnabled(value); });
}

} // namespace sonavra
