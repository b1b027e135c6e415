/*
 * Builds small QML documents against the Sonavra.Foundation module and checks what they draw,
 * which items they create and which icon files they resolve to. A Scene compiles the snippet and,
 * for a visual root, shows it in its own window, so a test can read properties from the root or
 * pixels from a grab. Tests assert the root first, because a snippet that does not compile leaves
 * it null. The icon checks depend on the Breeze theme being installed and skip themselves when it
 * is not.
 */
#include "foundation/qml/SymbolIcons.h"

#include "foundation/records/Symbol.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

#include <memory>

// The module is linked in as a static plugin; without this reference the linker may drop it, and
// the import in Scene would then fail at run time.
Q_IMPORT_QML_PLUGIN(Sonavra_FoundationPlugin)

using namespace sonavra;

namespace {

// Members are destroyed in reverse order, so the root item goes before the window that shows it,
// and both go before the engine its bindings run in. Keep this declaration order.
struct Scene
{
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QObject> root;

    // A failed creation is recorded as a test failure but does not throw, so the caller must still
    // check root. A root that is not a QQuickItem gets no window.
    explicit Scene(const QByteArray &qml, QSize size = {200, 200})
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Sonavra.Foundation\n" + qml, QUrl());
        root.reset(component.create());
        if (!root)
            ADD_FAILURE() << component.errorString().toStdString();
        if (auto *item = qobject_cast<QQuickItem *>(root.get())) {
            window = std::make_unique<QQuickWindow>();
            window->resize(size);
            item->setParentItem(window->contentItem());
            item->setSize(size);
            window->setColor(Qt::white);
            window->show();
        }
    }

    // Needs a visual root, since window is null otherwise. The PNG is a copy for people to look
    // at; the checks use the returned image, whether or not saving worked.
    QImage grab(const QString &name)
    {
        QImage image = window->grabWindow();
        const QString dir = QString::fromLocal8Bit(qgetenv("SONAVRA_BINARY_DIR")) + "/screens";
        QDir().mkpath(dir);
        image.save(dir + "/" + name + ".png");
        return image;
    }
};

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
    // The width limits the fit: 200 * 755 / 828 is about 182.37, which leaves about 8.82 above and
    // below the shape.
    EXPECT_NEAR(shape->height(), 200 * 755.0 / 828.0, 1e-9);
    EXPECT_NEAR(shape->y(), (200 - shape->height()) / 2, 1e-9);

    const QImage image = scene.grab("sona-triangle");
    ASSERT_FALSE(image.isNull());
    // Turns the shape's box into fractions of the scene: top is about 0.044 and h about 0.912, so
    // the base check at 0.93 of the shape reads row 178 of 200.
    const double top = shape->y() / 200, h = shape->height() / 200;
    EXPECT_TRUE(isDark(image, 0.5, top + 0.93 * h));  // the base of the outer triangle
    EXPECT_TRUE(isDark(image, 0.5, top + 0.12 * h));  // its rounded apex
    EXPECT_FALSE(isDark(image, 0.5, top + 0.60 * h)); // inside the inner triangle: a hole
    EXPECT_FALSE(isDark(image, 0.5, top / 2));        // the band the fit mode leaves above
    EXPECT_FALSE(isDark(image, 0.03, top + 0.2 * h)); // beside the apex
}

TEST(EllipsisText, AnimatesOnlyATrailingEllipsis)
{
    struct Case { const char *text; const char *shown; int dots; };
    const Case cases[] = {{"Listening...", "Listening", 3}, {"...", "", 3}, {"Done..", "Done..", 0}, {"Ready", "Ready", 0}};
    for (const Case &c : cases) {
        Scene scene(QByteArray("EllipsisText { text: \"") + c.text + "\" }");
        ASSERT_TRUE(scene.root);
        auto *row = qobject_cast<QQuickItem *>(scene.root.get());
        const QList<QQuickItem *> texts = row->childItems();
        QStringList shown;
        // Children without a text property are not part of the visible wording and are passed
        // over. The first text is the stem, and the ones after it are the dots, hence the size
        // minus one below.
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
    // Dot i is full when i is less than the phase: at phase 2, dots 0 and 1 have opacity 1 and dot
    // 2 stays at 0.2.
    const QList<QList<double>> expected = {{0.2, 0.2, 0.2}, {1, 0.2, 0.2}, {1, 1, 0.2}, {1, 1, 1}};
    for (int phase = 0; phase <= 3; ++phase) {
        scene.root->setProperty("phase", phase);
        for (int i = 0; i < 3; ++i) {
            QVariant opacity;
            // An untyped QML function takes and returns QVariant, so both arguments must be
            // declared as such or the call finds no match.
            QMetaObject::invokeMethod(scene.root.get(), "dotOpacity", Q_RETURN_ARG(QVariant, opacity), Q_ARG(QVariant, i));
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
    // Gathers the names so that one failure lists the whole set of symbols lacking a file.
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
    EXPECT_TRUE(icons.source("Plus").isEmpty());
    EXPECT_EQ(icons.themeIconName("mic"), "audio-input-microphone-symbolic");
    for (const QString &name : SymbolIcons::approximateSymbols())
        EXPECT_TRUE(symbolFromRaw(name)) << name.toStdString();
}

TEST(SymbolIcons, ReachableFromQml)
{
    Scene scene("Image { source: SymbolIcons.source(\"play.fill\"); sourceSize: Qt.size(22, 22) }");
    ASSERT_TRUE(scene.root);
    // The skip comes after the scene is built, so that SymbolIcons must be usable from QML even
    // where the theme is missing.
    if (SymbolIcons::themeRoots().isEmpty())
        GTEST_SKIP() << "the Breeze icon theme is not installed";
    EXPECT_TRUE(scene.root->property("source").toUrl().toLocalFile().endsWith("media-playback-start.svg"));
}
