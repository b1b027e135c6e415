// The library's order and chips: the name key, the groups, sizes among on-device models, and a
// strict total order over the whole catalogue (so sorting never meets an inconsistent pair).
#include "ui/modelsmodes/ModelLibraryModel.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

// Starts from a catalogue model so that the fields not set here hold usable values. The id comes
// from the name, "Alpha 10" giving "alpha-10", so different names give different models.
Model named(const QString &name, EngineType engine = EngineType::cloud, const QString &size = {})
{
    Model m = Model::n3Language();
    m.id = name.toLower().replace(' ', '-');
    m.name = name;
    m.engine = engine;
    m.size = size;
    m.provider = providers::builtIn("openai");
    m.format = m.provider;
    return m;
}

// The list is taken by value, so the caller's order stays as it was. The empty braces pass no
// flags for either model, which leaves the order to the models' own fields.
QStringList sortedNames(QList<Model> models)
{
    std::sort(models.begin(), models.end(),
              [](const Model &a, const Model &b) { return ModelLibraryModel::sortsBefore(a, {}, b, {}); });
    QStringList names;
    for (const Model &m : models)
        names << m.name;
    return names;
}

} // namespace

// Only a plain decimal number counts as a version: "4.1" in "GPT-4.1 mini" gives 4.1 and the rest
// is ignored, while "3.1.2" gives 0. With equal prefixes the higher version comes first, so "Alpha
// 3.1.2" ends up behind "Alpha 2".
TEST(ModelLibraryModel, NameKeysSplitPrefixAndVersion)
{
    const struct
    {
        const char *name;
        const char *prefix;
        double version;
    } cases[] = {
        {"Alpha 10", "alpha ", 10},
        {"Alpha 3.1.2", "alpha ", 0},
        {"GPT-4.1 mini", "gpt-", 4.1},
        {"Claude", "claude", 0},
    };
    for (const auto &c : cases) {
        const auto key = ModelLibraryModel::nameSortKey(c.name);
        EXPECT_EQ(key.prefix, c.prefix) << c.name;
        EXPECT_EQ(key.version, c.version) << c.name;
    }
    EXPECT_EQ(sortedNames({named("Alpha 2"), named("Alpha 3.1.2"), named("Alpha 10")}),
              (QStringList{"Alpha 10", "Alpha 2", "Alpha 3.1.2"}));
}

TEST(ModelLibraryModel, GroupsComeFirstThenOnDeviceSizesLargestFirst)
{
    Model experimental = named("Zeta");
    experimental.experimental = true;
    Model legacy = named("Aardvark");
    legacy.legacy = true;
    // The sizes must be compared as amounts with their units: 1.5 GB goes before 75 MB although
    // 1.5 is the smaller number.
    const Model small = named("Small", EngineType::ggml, "75 MB");
    const Model large = named("Large", EngineType::ggml, "1.5 GB");
    EXPECT_EQ(sortedNames({legacy, small, named("Ordinary"), large, experimental}),
              (QStringList{"Zeta", "Ordinary", "Large", "Small", "Aardvark"}));
    // A favourite legacy model leaves the last group.
    EXPECT_TRUE(ModelLibraryModel::sortsBefore(legacy, {false, false, true}, small, {}));
    EXPECT_EQ(ModelLibraryModel::sortRank(Model::n3Voice(), {}), 2);
    EXPECT_EQ(ModelLibraryModel::sortRank(named("Mine"), {false, true, false}), 1);
    // With the first two flags both set the rank is 0, not 1, so the first flag outweighs the
    // second.
    EXPECT_EQ(ModelLibraryModel::sortRank(named("Ours"), {true, true, false}), 0);
}

// std::sort has undefined behaviour if its comparison is inconsistent, so each pair and each
// triple is tried. The work grows with the cube of the list's length.
TEST(ModelLibraryModel, TheOrderIsStrictAndTransitiveOverTheCatalogue)
{
    QList<Model> all = Model::voiceModels() + Model::languageModels();
    // Two on-device models are ordered by size and other pairs by different rules. Mixing rules
    // within a group could make a circle, with A before B by size, B before C by name and C before
    // A by name.
    Model mixed = named("Mixed", EngineType::ggml, "20 MB");
    mixed.experimental = true; // an on-device model among cloud ones in one group
    Model cloud = named("Cloudy");
    cloud.experimental = true;
    all << mixed << cloud;
    const auto before = [](const Model &a, const Model &b) { return ModelLibraryModel::sortsBefore(a, {}, b, {}); };
    for (const Model &a : all) {
        EXPECT_FALSE(before(a, a)) << a.id.toStdString();
        for (const Model &b : all) {
            if (a.id != b.id) {
                // Exactly one direction must be true, so two different models may not tie either.
                EXPECT_NE(before(a, b), before(b, a)) << a.id.toStdString() << " " << b.id.toStdString();
            }
            for (const Model &c : all) {
                if (before(a, b) && before(b, c)) {
                    EXPECT_TRUE(before(a, c))
                        << a.id.toStdString() << " " << b.id.toStdString() << " " << c.id.toStdString();
                }
            }
        }
    }
}

TEST(ModelLibraryModel, ChipsFollowThePickerAndThePolicy)
{
    using F = ModelLibraryFilterEnum::Value;
    const auto chips = [](F selection, bool policy, bool cloud, bool named) {
        QList<int> out;
        for (const QVariant &v : ModelLibraryModel::visibleFilters(selection, policy, cloud, named))
            out << v.toInt();
        return out;
    };
    // No selection stands for the whole library, Voice and Language for a mode's picker. A picker
    // drops the two type chips, and the language picker also drops Offline and Downloaded. In the
    // second row, a policy without cloud models puts Enterprise in the place of Custom.
    const struct
    {
        F selection;
        bool policy, cloud, named;
        QList<int> expected;
    } cases[] = {
        {F::None,
         false,
         false,
         false,
         {F::Favorites, F::Language, F::Voice, F::Offline, F::Downloaded, F::Custom, F::Legacy}},
        {F::None,
         true,
         false,
         true,
         {F::Favorites, F::Language, F::Voice, F::Offline, F::Downloaded, F::Enterprise, F::Legacy}},
        {F::Voice, false, false, false, {F::Favorites, F::Offline, F::Downloaded, F::Legacy}},
        {F::Language, true, true, true, {F::Favorites, F::Custom, F::Enterprise, F::Legacy}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(chips(c.selection, c.policy, c.cloud, c.named), c.expected);
}
