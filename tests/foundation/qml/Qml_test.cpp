/*
 * Creates small QML snippets in a real engine and window and checks them by their properties, by
 * the pixels of a grabbed frame and by the icon files they resolve to. Scene does the setup, and
 * its root is null when the snippet fails to load, so tests assert it before going on. Icon lookup
 * is also tested directly from C++, partly against a theme tree built in a temporary directory.
 * Tests that need the installed Breeze theme skip themselves when it is absent.
 */
#include "foundation/qml/SymbolIcons.h"

#include "foundation/records/Symbol.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

#include <memory>

// Links the static QML plugin in. No code here refers to it by name, so without this line the
// linker may drop it and the import that Scene prepends would not resolve.
Q_IMPORT_QML_PLUGIN(Sonavra_FoundationPlugin)

using namespace sonavra;

namespace {

// Members are destroyed in reverse order: the root first, then the window showing it, and last the
// engine that created the root.
struct Scene
{
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QObject> root;

    explicit Scene(const QByteArray &qml, QSize size = {200, 200})
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Sonavra.Foundation\n" + qml, QUrl());
        root.reset(component.create());
        // Records the error but does not stop: a constructor cannot end the test, so the caller
        // has to check root.
        if (!root)
            ADD_FAILURE() << component.errorString().toStdString();
        // Also null when root is null. Without an item there is no window, and grab must not be
        // called.
        if (auto *item = qobject_cast<QQuickItem *>(root.get())) {
            window = std::make_unique<QQuickWindow>();
            window->resize(size);
            item->setParentItem(window->contentItem());
            // The root takes the window's size, so a test can work out its expected geometry from
            // that size.
            item->setSize(size);
            window->setColor(Qt::white);
            window->show();
        }
    }

    // On a scaled display the image has more pixels than the window has units, which is why
    // callers probe it by fractions and not by coordinates.
    QImage grab(const QString &name)
    {
        QImage image = window->grabWindow();
        const QString dir = QString::fromLocal8Bit(qgetenv("SONAVRA_BINARY_DIR")) + "/screens";
        QDir().mkpath(dir);
        image.save(dir + "/" + name + ".png");
        return image;
    }
};

// Walks the visual children and not the QObject children, because that is where a Repeater puts
// its delegates. Matches are appended depth first, a parent before its children.
void collectNamed(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
{
    if (item->objectName() == name)
        out.append(item);
    for (QQuickItem *child : item->childItems())
        collectNamed(child, name, out);
}

// fx and fy are fractions from 0 up to but not including 1, since 1.0 would address the pixel past
// the edge. Dark means a grey value in the lowest quarter.
bool isDark(const QImage &image, double fx, double fy)
{
    return qGray(image.pixel(int(fx * image.width()), int(fy * image.height()))) < 64;
}

} // namespace

TEST(SonaTriangle, FitsItsRatioAndLeavesTheInnerTriangleOpen)
{
    Scene scene("SonaTriangle { color: \"black\" }");
    ASSERT_TRUE(scene.root);
    auto *shape = scene.root->findChild<QQuickItem *>("triangleShape");
    ASSERT_TRUE(shape);
    EXPECT_DOUBLE_EQ(shape->width(), 200);
    // The width limits the fit: 200 * 755 / 828 is about 182.4, which leaves a band of about 8.8
    // above and below.
    EXPECT_NEAR(shape->height(), 200 * 755.0 / 828.0, 1e-9);
    EXPECT_NEAR(shape->y(), (200 - shape->height()) / 2, 1e-9);

    const QImage image = scene.grab("sona-triangle");
    ASSERT_FALSE(image.isNull());
    // Turned into fractions of the window, so that a point given within the shape, such as 0.93 of
    // its height, maps to the image as top + 0.93 * h.
    const double top = shape->y() / 200, h = shape->height() / 200;
    EXPECT_TRUE(isDark(image, 0.5, top + 0.93 * h));  // the base of the outer triangle
    EXPECT_TRUE(isDark(image, 0.5, top + 0.12 * h));  // its rounded apex
    EXPECT_FALSE(isDark(image, 0.5, top + 0.60 * h)); // inside the inner triangle: a hole
    EXPECT_FALSE(isDark(image, 0.5, top / 2));        // the band the fit mode leaves above
    EXPECT_FALSE(isDark(image, 0.03, top + 0.2 * h)); // beside the apex
}

TEST(EllipsisText, AnimatesOnlyATrailingEllipsis)
{
    struct Case
    {
        const char *text;
        const char *shown;
        int dots;
    };
    // Only three dots at the end are split off. The two of "Done.." stay part of the text, and
    // "..." leaves an empty label in front of its dots.
    const Case cases[] = {
        {"Listening...", "Listening", 3}, {"...", "", 3}, {"Done..", "Done..", 0}, {"Ready", "Ready", 0}};
    for (const Case &c : cases) {
        Scene scene(QByteArray("EllipsisText { text: \"") + c.text + "\" }");
        ASSERT_TRUE(scene.root);
        auto *row = qobject_cast<QQuickItem *>(scene.root.get());
        const QList<QQuickItem *> texts = row->childItems();
        QStringList shown;
        // The row may also hold children that show no text; asking for the property skips them.
        // The first text is the label, the rest are the dots.
        for (QQuickItem *t : texts)
            if (t->property("text").isValid())
                shown << t->property("text").toString();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.first(), c.shown) << c.text;
        EXPECT_EQ(shown.size() - 1, c.dots) << c.text;
        EXPECT_EQ(scene.root->property("animatesDots").toBool(), c.dots == 3);
    }
}

TEST(EllipsisText, PhaseFillsTheDotsOneByOne)
{
    Scene scene("EllipsisText { text: \"Thinking...\" }");
    ASSERT_TRUE(scene.root);
    // Rows are phases and columns are dots: dot i is lit when i < phase, so phase 2 gives 1, 1,
    // 0.2.
    const QList<QList<double>> expected = {{0.2, 0.2, 0.2}, {1, 0.2, 0.2}, {1, 1, 0.2}, {1, 1, 1}};
    for (int phase = 0; phase <= 3; ++phase) {
        // The snippet's own timer cannot change the phase in between, because no event loop runs
        // inside these loops.
        scene.root->setProperty("phase", phase);
        for (int i = 0; i < 3; ++i) {
            QVariant opacity;
            // A QML function without type annotations takes and returns QVariant, so the argument
            // and the result must be passed as such for the call to match.
            QMetaObject::invokeMethod(scene.root.get(), "dotOpacity", Q_RETURN_ARG(QVariant, opacity),
                                      Q_ARG(QVariant, i));
            EXPECT_DOUBLE_EQ(opacity.toDouble(), expected[phase][i]) << "phase " << phase << " dot " << i;
        }
    }
    auto *timer = scene.root->findChild<QObject *>("phaseTimer");
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->property("running").toBool());
    EXPECT_EQ(timer->property("interval").toInt(), 300);

    Scene plain("EllipsisText { text: \"Ready\" }");
    EXPECT_FALSE(plain.root->findChild<QObject *>("phaseTimer")->property("running").toBool());
}

TEST(SymbolIcons, EverySymbolHasAThemeIcon)
{
    if (SymbolIcons::themeRoots().isEmpty())
        GTEST_SKIP() << "the Breeze icon theme is not installed";
    SymbolIcons icons;
    // Gathered and not asserted one by one, so a single failure lists every symbol without a file.
    QStringList missing;
    for (Symbol s : allSymbols()) {
        const QString name = rawValue(s);
        EXPECT_FALSE(icons.themeIconName(name).isEmpty()) << name.toStdString();
        const QUrl url = icons.source(name);
        if (url.isEmpty() || !QFileInfo(url.toLocalFile()).isFile()) {
            missing << name;
        } else {
            EXPECT_TRUE(url.toLocalFile().endsWith(".svg"));
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
    // Lookup is case-sensitive: a name that is not exactly a symbol's raw value gives an empty
    // URL.
    EXPECT_TRUE(icons.source("Plus").isEmpty());
    EXPECT_EQ(icons.themeIconName("mic"), "audio-input-microphone-symbolic");
    // Outline and filled forms must not fall back to the same file, or the two would look alike on
    // screen.
    EXPECT_NE(icons.source("exclamationmark.triangle"), icons.source("exclamationmark.triangle.fill"));
    EXPECT_NE(icons.source("exclamationmark.circle"), icons.source("exclamationmark.triangle.fill"));
    // Catches an entry in the list of approximations that no longer names a symbol.
    for (const QString &name : SymbolIcons::approximateSymbols())
        EXPECT_TRUE(symbolFromRaw(name)) << name.toStdString();
}

TEST(SymbolIcons, ThemeFilesTakeTheBestSizeOfEveryRoot)
{
    QTemporaryDir dir;
    const QString first = dir.path() + "/first", second = dir.path() + "/second";
    for (const QString &file :
         {first + "/actions/16/a.svg", first + "/actions/22/a.svg", first + "/status/48/b.svg",
          first + "/status/symbolic/b.svg", first + "/apps/96/c.svg", second + "/actions/22/d.svg",
          first + "/places/64/e.svg", second + "/actions/24/e.svg", first + "/actions/22/f.png"}) {
        // mkpath also succeeds for a directory that exists, so several files may share one. The
        // files stay empty, since the lookup goes by path alone.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    }
    ThemeIconFiles files({first, second});
    const struct
    {
        const char *name;
        QString file;
    } cases[] = {
        {"a", first + "/actions/22/a.svg"},      // 22 before 16
        {"b", first + "/status/symbolic/b.svg"}, // symbolic before 48
        {"c", first + "/apps/96/c.svg"},         // a size of no rank still counts
        {"d", second + "/actions/22/d.svg"},     // the second root
        {"e", second + "/actions/24/e.svg"},     // a better size in a later root wins
        {"f", QString()},                        // only SVG files
        {"missing", QString()},
        {"../first/actions/22/a", QString()}, // a name never leaves the theme
    };
    for (const auto &c : cases) {
        // Asked twice because an answer may be remembered after the first time: a hit and a miss
        // must both stay the same.
        EXPECT_EQ(files.file(c.name), c.file) << c.name;
        EXPECT_EQ(files.file(c.name), c.file) << c.name << " (asked again)";
    }
}

TEST(SymbolIcons, ReachableFromQml)
{
    // Created before the theme check, so a missing singleton or import fails the test even where
    // Breeze is not installed.
    Scene scene("Image { source: SymbolIcons.source(\"play.fill\"); sourceSize: Qt.size(22, 22) }");
    ASSERT_TRUE(scene.root);
    if (SymbolIcons::themeRoots().isEmpty())
        GTEST_SKIP() << "the Breeze icon theme is not installed";
    EXPECT_TRUE(scene.root->property("source").toUrl().toLocalFile().endsWith("media-playback-start.svg"));
}

TEST(SymbolIcons, EveryIconLoadsAsAnImage)
{
    if (SymbolIcons::themeRoots().isEmpty())
        GTEST_SKIP() << "the Breeze icon theme is not installed";
    // Each name is quoted to form a JavaScript array literal in the snippet. Ten columns of 58
    // with nine gaps of 6 make 634, which fits the 640 wide window.
    QStringList names;
    for (Symbol s : allSymbols())
        names << "\"" + rawValue(s) + "\"";
    // A contact sheet of every symbol, saved for people to judge the matches.
    Scene scene(
        "Grid { columns: 10; spacing: 6; property var names: [" + names.join(',').toUtf8()
            + "]\n"
              "  Repeater { model: parent.names.length\n"
              "    Column { required property int index; width: 58\n"
              "      Image { objectName: \"icon\"; anchors.horizontalCenter: parent.horizontalCenter\n"
              "              source: SymbolIcons.source(parent.parent.names[index]); sourceSize: Qt.size(32, 32) }\n"
              "      Text { width: 58; elide: Text.ElideRight; font.pixelSize: 7; horizontalAlignment: "
              "Text.AlignHCenter\n"
              "             text: parent.parent.names[index] } } } }",
        {640, 430});
    ASSERT_TRUE(scene.root);
    QList<QQuickItem *> images;
    collectNamed(qobject_cast<QQuickItem *>(scene.root.get()), "icon", images);
    // Has to be changed together with the set of symbols. It also guards the loop below, which
    // would pass without checking anything if no image had been found.
    ASSERT_EQ(images.size(), 74);
    // An Image loads a local file synchronously by default, so the status is final here without
    // running the event loop.
    for (QQuickItem *image : images)
        EXPECT_EQ(image->property("status").toInt(), 1 /* Image.Ready */)
            << image->property("source").toString().toStdString();
    scene.grab("symbol-icons");
}
