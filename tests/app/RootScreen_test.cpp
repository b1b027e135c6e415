#include "support/state/StateFixture.h"

#include "recording/recorder/Recorder.h"
#include "shell/stores/OnboardingManager.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTest>

#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Sonavra_HomePlugin)
Q_IMPORT_QML_PLUGIN(Sonavra_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Sonavra_TutorialsPlugin)
Q_IMPORT_QML_PLUGIN(Sonavra_FoundationPlugin)

using namespace sonavra;
using sonavra::test::StateFixture;

namespace {

const QString kMain = QStringLiteral("qrc:/Sonavra/App/qml/Main.qml");

QQuickItem *rootItem(QObject *window)
{
    auto *loader = window ? window->findChild<QQuickItem *>(QStringLiteral("root")) : nullptr;
    return loader ? loader->childItems().value(0) : nullptr;
}

QString text(QQuickItem *item, const char *name)
{
    QObject *child = item ? item->findChild<QObject *>(QString::fromLatin1(name)) : nullptr;
    return child ? child->property("text").toString() : QStringLiteral("<missing>");
}

} // namespace

TEST(RootScreenTest, SwitchesFromOnboardingToHomeWhenOnboardingCompletes)
{
    StateFixture fixture;
    QObject *window = fixture.load(kMain);
    ASSERT_TRUE(window) << fixture.lastErrors().toStdString();

    QQuickItem *item = rootItem(window);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->objectName(), "Onboarding");
    EXPECT_EQ(text(item, "welcomeTitle"), "Let's set up Sonavra");
    EXPECT_EQ(window->property("title").toString(), "Sonavra");
    StateFixture::saveScreen(qobject_cast<QQuickWindow *>(window), "app", "root-onboarding-dark");

    fixture.onboardingManager().completeOnboarding();
    QCoreApplication::processEvents();
    item = rootItem(window);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->objectName(), "Home");
    EXPECT_EQ(text(item, "modeSelectorName"), "Voice");
    fixture.recorder().setRecordingState(RecordingState::processing, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return text(item, "homeNotice") == "Processing..."; }, 2000));
    StateFixture::saveScreen(qobject_cast<QQuickWindow *>(window), "app", "root-home-dark");
}

TEST(RootScreenTest, CompletedOnboardingStartsAtHome)
{
    StateFixture fixture;
    fixture.onboardingManager().completeOnboarding();
    QObject *window = fixture.load(kMain);
    ASSERT_TRUE(window) << fixture.lastErrors().toStdString();
    QQuickItem *item = rootItem(window);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->objectName(), "Home");
}
