// Text-side correction against the user's words.
#include "Sonavocab/Vocabulary.h"

#include <gtest/gtest.h>

using namespace sonavocab;

TEST(Vocabulary, CorrectsRunsOfWords)
{
    struct Case
    {
        QStringList items;
        QString text;
        QString corrected;
        int count;
    };
    const QList<Case> cases{
        {{"Kubernetes"}, "we run kubernetis here", "we run Kubernetes here", 1},
        {{"Kubernetes"}, "WE RUN KUBERNETIS", "WE RUN KUBERNETES", 1},
        {{"kubernetes"}, "Kubernetis rocks", "Kubernetes rocks", 1},
        // Two words heard for one item: the run is replaced with the item as written.
        {{"PostgreSQL"}, "move to post gress now", "move to PostgreSQL now", 1},
        // An item with inner capitals keeps its own casing.
        {{"PostgreSQL"}, "use postgres", "use PostgreSQL", 1},
        // A run split by a hyphen is one stretch, hyphen included.
        {{"Kubernetes"}, "a kuber-netes cluster", "a Kubernetes cluster", 1},
        // Both sides are folded: accents and scripts do not stop a match, and an accented word
        // is never cut into fragments.
        {{"Zoë"}, "Zoe said hi", "Zoë said hi", 1},
        {{"Zoe"}, "Zoë said hi", "Zoe said hi", 1},
        {{"Zoë"}, "Zoë said hi", "Zoë said hi", 0},
        {{"Renée"}, "Reneeville is far", "Reneeville is far", 0},
        // A word that already reads as the item is no replacement; the scan goes on after it.
        {{"Kubernetes"}, "Kubernetes and kubernetis", "Kubernetes and Kubernetes", 1},
        {{"Kubernetes", "Grafana"}, "kubernetis with grafanna", "Kubernetes with Grafana", 2},
        // Short words never join a run.
        {{"Kubernetes"}, "on it is", "on it is", 0},
        {{"Kubernetes"}, "", "", 0},
        {{"Kubernetes"}, " \n\t ", " \n\t ", 0},
        {{"Kubernetes"}, "?! ...", "?! ...", 0},
        // Replacements are literal text.
        {{"Clou$d"}, "cloud", "Clou$d", 1},
    };
    for (const Case& c : cases) {
        const Vocabulary vocabulary(c.items);
        const auto applied = vocabulary.apply(c.text);
        EXPECT_EQ(applied.text, c.corrected) << c.text.toStdString();
        EXPECT_EQ(applied.count, c.count) << c.text.toStdString();
    }
}

TEST(Vocabulary, RatioBoundaryAndTies)
{
    // "abcdf" against "abcde": indel ratio 80.
    const Vocabulary vocabulary({"abcde"});
    EXPECT_EQ(vocabulary.apply("abcdf").text, "abcde");
    EXPECT_EQ(vocabulary.apply("abcdf", 80).text, "abcde");
    EXPECT_EQ(vocabulary.apply("abcdf", 81).text, "abcdf");

    // Equal best scores in one bucket: the item that came first wins.
    EXPECT_EQ(Vocabulary({"abcdx", "abcdy"}).apply("abcdz").text, "abcdx");
    EXPECT_EQ(Vocabulary({"abcdy", "abcdx"}).apply("abcdz").text, "abcdy");
}

TEST(Vocabulary, IndexesOnlyUsableItems)
{
    EXPECT_FALSE(Vocabulary({"ab", "x", ""}).active());
    EXPECT_EQ(Vocabulary({"ab", "x"}).apply("ab x").count, 0);

    QStringList many;
    for (int i = 0; i < 10000; ++i)
        many.append(QStringLiteral("zzq%1").arg(i));
    many.append("Kubernetes");
    const Vocabulary capped(many);
    EXPECT_EQ(capped.items().size(), 10000);
    EXPECT_EQ(capped.apply("kubernetis").count, 0);
}

TEST(Vocabulary, LogsSwapsInTextOrder)
{
    const Vocabulary vocabulary({"Kubernetes", "Grafana"});
    const auto logged = vocabulary.applyLogged("grafanna on kubernetis");
    EXPECT_EQ(logged.text, "Grafana on Kubernetes");
    const QList<QPair<QString, QString>> swaps{{"grafanna", "Grafana"}, {"kubernetis", "Kubernetes"}};
    EXPECT_EQ(logged.swaps, swaps);
}
