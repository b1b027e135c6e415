/*
 * Loads small QML pages into a ScreenRig and drives PickerMenu, and in one test SlimPicker,
 * through method calls, property writes and clicks. The page owns the selection: the control
 * reports a choice, the page's handler stores it, and a binding hands it back as the selected
 * value. The outcome of a choice is therefore read from the page's properties. Clicks on a menu
 * entry must wait until the menu has been opened and the entry is shown.
 */
#include "support/screens/ScreenRig.h"
#include "support/screens/WindowDriver.h"
#include "ui/components/Theme.h"

#include <gtest/gtest.h>

using sonavra::test::ScreenRig;

// Calls the menu's own functions instead of opening it, so the rule for the mark is checked apart
// from clicks and popups. The item "de" stands in two sections, as a suggestion and in the full
// list.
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
    // The name is filled with the id, so this "de" is called "de" and not "German". It still
    // counts as marked, which shows that the match goes by id alone.
    auto item = [](const char *id) {
        return QVariant(QVariantMap{{QStringLiteral("id"), QString::fromLatin1(id)},
                                    {QStringLiteral("name"), QString::fromLatin1(id)}});
    };
    // Functions declared in QML take and return QVariant through the meta-object, hence the
    // wrapped argument and result. A call that finds no such function leaves the result invalid,
    // which reads as false, so the true answer for "de" is what proves that the call arrives.
    auto marked = [&](const char *id) {
        QVariant result;
        QMetaObject::invokeMethod(menu, "isMarked", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, item(id)));
        return result.toBool();
    };
    EXPECT_TRUE(marked("de"));
    EXPECT_FALSE(marked("fr"));
    // The page starts with "de" chosen, so choosing it again must leave the counter at 0. "fr" is
    // a change: the handler stores it and the counter goes to 1.
    QMetaObject::invokeMethod(menu, "choose", Q_ARG(QVariant, item("de")));
    EXPECT_EQ(root->property("reports").toInt(), 0);
    QMetaObject::invokeMethod(menu, "choose", Q_ARG(QVariant, item("fr")));
    EXPECT_EQ(root->property("chosen"), "fr");
    EXPECT_EQ(root->property("reports").toInt(), 1);
    // The owner drops its choice without going through the menu. The mark has to go with it, since
    // the menu only mirrors selectedId.
    root->setProperty("chosen", QVariant());
    EXPECT_FALSE(marked("fr"));
    rig.saveBoth("components", "pickerMenu", "closed");
}

// A choice made with the pointer closes its menu, so the menu never covers the row the choice
// brings up below it; the owner may rebuild the menu's entries as it takes the choice. The keys
// then reach the screen again, so Esc still goes back from it.
TEST(PickerMenu, AChoiceClosesItsMenu)
{
    // The button is the object name clicked to open the control, the entry the one clicked inside
    // it, and expected the value the page must hold afterwards. Each expected value differs from
    // the page's starting one, so an ignored click cannot pass.
    struct Case
    {
        const char *name;
        const char *button;
        const char *entry;
        const char *expected;
    };
    // Option names count from zero: pickerOption_1 is the second option, "fast". Menu entries are
    // named by their id instead.
    const Case cases[] = {
        {"slim picker", "pickerButton", "pickerOption_1", "fast"},
        {"menu, a section's entry", "pickerMenuLabel", "pickerMenuItem_fr", "fr"},
        {"menu, the pinned entry", "pickerMenuLabel", "pickerMenuPinned", "auto"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig for each case puts the choices back to "balanced" and "de" and the Escape
        // counter back to 0.
        ScreenRig rig;
        QQuickItem *root = rig.load(R"(
Rectangle {
    id: page
    color: Theme.surfaceBase
    property string quality: "balanced"
    property string language: "de"
    property int escapes: 0
    focus: true
    Keys.onEscapePressed: page.escapes++
    Column {
        x: 16; y: 24
        width: parent.width - 32
        spacing: 24
        SlimPicker {
            width: parent.width
            title: "Quality"
            options: [{ value: "balanced", label: "Balanced" }, { value: "fast", label: "Fast" }]
            selection: page.quality
            onSelected: (value) => page.quality = value
        }
        PickerMenu {
            width: parent.width
            title: "Language"
            pinned: ({ id: "auto", name: "Automatic" })
            // Rebuilt from the choice, as the mode screen's language list is.
            sections: [{ title: "", items: [{ id: "de", name: "German" }, { id: "fr", name: "French " + page.language }] }]
            selectedId: page.language
            allLabel: "All languages"
            onSelected: (item) => page.language = item.id
            Text { text: page.language; color: Theme.labelSecondary; font.pixelSize: Theme.body }
        }
    }
}
)");
        ASSERT_TRUE(root);
        sonavra::test::WindowDriver ui(&rig.window());
        // The page's Escape handler runs only while the page has the key focus. It is given before
        // the menu opens, so the last check can tell whether closing the menu hands it back.
        root->forceActiveFocus();
        rig.click(QString::fromLatin1(c.button));
        QQuickItem *entry = ui.awaitShown(QString::fromLatin1(c.entry));
        ASSERT_TRUE(entry);
        rig.click(entry);
        const QString chosen = QString::fromLatin1(c.button) == "pickerButton" ? root->property("quality").toString()
                                                                               : root->property("language").toString();
        EXPECT_EQ(chosen, QString::fromLatin1(c.expected));
        // Escape is sent only after the entry has gone, because a menu still closing could take
        // the key for itself and the page's counter would stay at 0.
        EXPECT_TRUE(
            sonavra::test::WindowDriver::waitFor([&] { return !ui.shown(QString::fromLatin1(c.entry)); }, 30000))
            << "the menu closed";
        ui.key(Qt::Key_Escape);
        EXPECT_EQ(root->property("escapes").toInt(), 1) << "the keys reach the screen again";
    }
}

// The open menu, its entries and a section's title are drawn in the scheme's own colours, so a
// dark screen never opens a light menu.
TEST(PickerMenu, TheOpenMenuTakesTheSchemesColours)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ScreenRig rig;
        // Set before the page loads, so that the page and the theme colours read further down
        // belong to the same scheme.
        rig.setDark(dark);
        QQuickItem *root = rig.load(R"(
Rectangle {
    color: Theme.surfaceBase
    PickerMenu {
        x: 16; y: 24
        width: parent.width - 32
        title: "Language"
        sections: [{ title: "Suggested", items: [{ id: "de", name: "German" }] }]
        selectedId: "de"
        allLabel: "All languages"
        Text { text: "German"; color: Theme.labelSecondary; font.pixelSize: Theme.body }
    }
}
)");
        ASSERT_TRUE(root);
        sonavra::test::WindowDriver ui(&rig.window());
        rig.click(QStringLiteral("pickerMenuLabel"));
        QQuickItem *entry = ui.awaitShown(QStringLiteral("pickerMenuItem_de"));
        ASSERT_TRUE(entry);
        const sonavra::Theme &theme = *sonavra::Theme::instance();
        // Looked up as a QObject, because a Qt Quick Controls popup is not an item itself. Its
        // background is one, and is reached through a property, as the entry's label is below.
        QObject *menu = root->findChild<QObject *>(QStringLiteral("pickerMenuPopup"));
        ASSERT_TRUE(menu);
        QQuickItem *background = menu->property("background").value<QQuickItem *>();
        ASSERT_TRUE(background);
        EXPECT_EQ(background->property("color").value<QColor>(), theme.sheetBackground());
        QQuickItem *label = entry->property("contentItem").value<QQuickItem *>();
        ASSERT_TRUE(label);
        EXPECT_EQ(label->property("color").value<QColor>(), theme.labelPrimary());
    }
}
