#include "support/screens/ScreenRig.h"

#include <gtest/gtest.h>

using sonavra::test::ScreenRig;

TEST(PickerMenu, TheMarkFollowsTheOwnersSelectionAndChoosingTheMarkedItemReportsNothing)
{
    ScreenRig rig;
    QQuickItem *root = rig.load(R"(
Rectangle {
    id: page
    color: Theme.surfaceBase
    property string chosen: "de"
    property int reports: 0
    property int allRuns: 0
    PickerMenu {
        objectName: "menu"
        x: 16; y: 24
        width: parent.width - 32
        title: "Language"
        pinned: ({ id: "auto", name: "Automatic" })
        sections: [
            { title: "Suggested", items: [{ id: "de", name: "German" }] },
            { title: "", items: [{ id: "de", name: "German" }, { id: "fr", name: "French" }] }
        ]
        selectedId: page.chosen
        allLabel: "All languages"
        onSelected: (item) => { page.chosen = item.id; page.reports++ }
        onAllChosen: page.allRuns++
        Text { text: "German"; color: Theme.labelSecondary; font.pixelSize: Theme.body }
    }
}
)");
    ASSERT_TRUE(root);
    QQuickItem *menu = rig.find("menu");
    auto item = [](const char *id) {
        return QVariant(QVariantMap{{QStringLiteral("id"), QString::fromLatin1(id)}, {QStringLiteral("name"), QString::fromLatin1(id)}});
    };
    auto marked = [&](const char *id) {
        QVariant result;
        QMetaObject::invokeMethod(menu, "isMarked", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, item(id)));
        return result.toBool();
    };
    EXPECT_TRUE(marked("de"));
    EXPECT_FALSE(marked("fr"));
    QMetaObject::invokeMethod(menu, "choose", Q_ARG(QVariant, item("de")));
    EXPECT_EQ(root->property("reports").toInt(), 0);
    QMetaObject::invokeMethod(menu, "choose", Q_ARG(QVariant, item("fr")));
    EXPECT_EQ(root->property("chosen"), "fr");
    EXPECT_EQ(root->property("reports").toInt(), 1);
    root->setProperty("chosen", QVariant());
    EXPECT_FALSE(marked("fr"));
    rig.saveBoth("components", "pickerMenu", "closed");
}
