#include "shell/stores/OnboardingManager.h"

#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

// What the root screens read of the controller.
class ControllerStandIn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString recordingState MEMBER recordingState CONSTANT)
public:
    QString recordingState = QStringLiteral("recording");
};

QQuickItem *rootItem(QQmlApplicationEngine &engine)
{
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return nullptr;
    auto *loader = window->findChild<QQuickItem *>(QStringLiteral("root"));
    return loader ? loader->childItems().value(0) : nullptr;
}

void save(QQmlApplicationEngine &engine, const QString &name)
{
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    const QString folder = qEnvironmentVariable("SONAVRA_BINARY_DIR") + QStringLiteral("/screens");
    if (window && QDir().mkpath(folder))
        window->grabWindow().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

TEST(RootScreenTest, SwitchesFromOnboardingToHomeWhenOnboardingCompletes)
{
    sonavra::test::IsolatedDirs dirs;
    QSettings defaults(dirs.path() + "/defaults.ini", QSettings::IniFormat);
    OnboardingManager onboarding(onboarding::FlowKind::controlCenter, &defaults);
    ControllerStandIn controller;
    QQmlApplicationEngine engine;
    engine.setInitialProperties({{"onboarding", QVariant::fromValue<QObject *>(&onboarding)},
                                 {"controller", QVariant::fromValue<QObject *>(&controller)}});
    engine.load(QUrl(QStringLiteral("qrc:/Sonavra/App/qml/Main.qml")));
    ASSERT_EQ(engine.rootObjects().size(), 1);

    QQuickItem *item = rootItem(engine);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->objectName(), "Onboarding");
    auto *state = item->findChild<QObject *>("recordingState");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->property("text").toString(), "recording");
    save(engine, "root-onboarding");

    onboarding.completeOnboarding();
    QCoreApplication::processEvents();
    item = rootItem(engine);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->objectName(), "Home");
    EXPECT_EQ(item->findChild<QObject *>("recordingState")->property("text").toString(), "recording");
    save(engine, "root-home");
}

TEST(RootScreenTest, CompletedOnboardingStartsAtHome)
{
    sonavra::test::IsolatedDirs dirs;
    QSettings defaults(dirs.path() + "/defaults.ini", QSettings::IniFormat);
    defaults.setValue(OnboardingManager::completedKey, true);
    OnboardingManager onboarding(onboarding::FlowKind::actionButton, &defaults);
    ControllerStandIn controller;
    QQmlApplicationEngine engine;
    engine.setInitialProperties({{"onboarding", QVariant::fromValue<QObject *>(&onboarding)},
                                 {"controller", QVariant::fromValue<QObject *>(&controller)}});
    engine.load(QUrl(QStringLiteral("qrc:/Sonavra/App/qml/Main.qml")));
    QQuickItem *item = rootItem(engine);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->objectName(), "Home");
}

#include "RootScreen_test.moc"
