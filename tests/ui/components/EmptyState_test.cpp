/*
 * Loads the empty-state component and checks the texts of its two ready-made variants and its
 * layout with and without an image or with a long title. The variants are chosen by calling the
 * component's own functions, after which the child items are found by object name and their
 * properties read. Several tests also save pictures through the rig.
 */
#include "support/screens/ScreenRig.h"

#include <gtest/gtest.h>

using sonavra::test::ScreenRig;

TEST(EmptyState, TheNoHistoryVariantShowsTheCassetteAndItsTexts)
{
    ScreenRig rig;
    // The variant is set on completion, so the texts are already in place when load returns.
    QQuickItem *root = rig.load("EmptyStateComponent { Component.onCompleted: showNoHistory() }");
    ASSERT_TRUE(root);
    EXPECT_EQ(rig.find("emptyTitle")->property("text"), "No recording history");
    EXPECT_EQ(rig.find("emptySubtitle")->property("text"), "Start a recording to see it appear here");
    EXPECT_TRUE(rig.find("emptyImage")->property("known").toBool());
    rig.saveBoth("components", "emptyState", "noHistory");
}

TEST(EmptyState, TheNoResultsSubtitleShowsTheQueryExactlyAsTyped)
{
    // Queries with %1 or %2 would be damaged if the text were run through another placeholder
    // substitution after the query had been inserted. The quoted one shows that quotes in the
    // query aren't altered either.
    const char *queries[] = {"meeting", "50%1 off", "%2%1", "\"quoted\""};
    for (const char *query : queries) {
        ScreenRig rig;
        QQuickItem *root = rig.load("EmptyStateComponent {}");
        ASSERT_TRUE(root);
        // Untyped parameters of a QML function are exposed as QVariant, so the arguments must be
        // passed as that type for the call to find the function.
        QMetaObject::invokeMethod(root, "showNoResults", Q_ARG(QVariant, QString::fromUtf8(query)),
                                  Q_ARG(QVariant, QStringLiteral("micDrop")));
        // A single arg call replaces the marker in the template and doesn't scan the inserted text
        // again, so "50%1 off" gives: Nothing matches "50%1 off".
        EXPECT_EQ(rig.find("emptySubtitle")->property("text").toString(),
                  QStringLiteral("Nothing matches \"%1\"").arg(QString::fromUtf8(query)))
            << query;
        EXPECT_EQ(rig.find("emptyTitle")->property("text"), "No results found");
        // One query is enough for the picture; saving in each round would use the same name again.
        if (QByteArray(query) == "50%1 off")
            rig.saveBoth("components", "emptyState", "noResults");
    }
}

TEST(EmptyState, WithoutAnImageTheTextsKeepTheirPlace)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.load(R"(
Row {
    EmptyStateComponent { objectName: "with"; width: 195; height: 400; image: "cassette"; title: "A"; subtitle: "B" }
    EmptyStateComponent { objectName: "without"; width: 195; height: 400; title: "A"; subtitle: "B" }
}
)"));
    const auto titles = rig.findAll("emptyTitle");
    ASSERT_EQ(titles.size(), 2);
    // Both components have the same height and stand in one Row, so equal scene positions mean the
    // missing image still takes up its space.
    EXPECT_DOUBLE_EQ(titles[0]->mapToScene({0, 0}).y(), titles[1]->mapToScene({0, 0}).y());
}

// A title too long for one line wraps into centred lines, as the subtitle below it does.
TEST(EmptyState, AWrappedTitleStaysCentred)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.load(R"(
Rectangle {
    color: Theme.surfaceBase
    EmptyStateComponent {
        anchors.centerIn: parent
        width: 220
        image: "micDrop"
        title: "Nothing here yet, try another search"
        subtitle: "Nothing matches \"a long query\""
    }
}
)"));
    QQuickItem *title = rig.find("emptyTitle");
    ASSERT_TRUE(title);
    // The alignment matters only with more than one line, so the fixture must really wrap at width
    // 220. Centring the item alone would leave a short second line at the left of the text block.
    EXPECT_GT(title->property("lineCount").toInt(), 1) << "the fixture's title wraps";
    EXPECT_EQ(title->property("horizontalAlignment").toInt(), int(Qt::AlignHCenter));
    rig.saveBoth("components", "emptyState", "wrappedTitle");
}
