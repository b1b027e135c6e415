#pragma once

#include "vadezav_evidiroz/KeyboardController.h"
#include "vadezav_evidiroz/SonaToolbarManager.h"

#include "foundation/UserDefaults.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QTest>
#include <QDir>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace keyboard::test {

// A text field that takes what it is given, or refuses it.
class FieldProxy : public sonavra::keyboardkit::TextDocumentProxy
{
public:
    std::optional<QString> text = QString();
    bool refuses = false; // takes the text and keeps it unchanged
    bool focused = true;  // false: no field takes the text at all
    int inserts = 0;

    std::optional<QString> documentContextBeforeInput() const override { return text; }
    bool insertText(const QString &value) override
    {
        ++inserts;
        if (!refuses && text)
            *text += value;
        return focused;
    }
    void deleteBackward(int count) override
    {
        if (text)
            text->chop(count);
    }
};

// The toolbar over a real shared state file and real notification channels in a fresh
// container: `app` plays the app's side (it hears what the keyboard posts), the waits are short.
class ToolbarRig : public ::testing::Test
{
protected:
    void SetUp() override
    {
        runtime = dirs.path() + "/run";
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir().mkpath(dirs.container());
        const QString host = QStringLiteral("com.Corvane.sonavra-ios");
        appNotifier = std::make_unique<sonavra::DarwinNotifier>(sonavra::DarwinNotifier::appObservedKinds(), host,
                                                                dirs.container(), runtime);
        keyboardNotifier = std::make_unique<sonavra::DarwinNotifier>(sonavra::DarwinNotifier::keyboardObservedKinds(),
                                                                     host, dirs.container(), runtime);
        appHears = appNotifier->events();
        const QString file = dirs.container() + "/appState.json";
        appPortal = std::make_unique<sonavra::Portal>(sonavra::Portal::Source::app, file, appNotifier.get());
        keyboardPortal = std::make_unique<sonavra::Portal>(sonavra::Portal::Source::keyboard, file,
                                                           keyboardNotifier.get());
        defaults = std::make_unique<QSettings>(dirs.container() + "/group.vadezav-evidiroz.json",
                                               sonavra::UserDefaults::jsonFormat());
        context = std::make_unique<sonavra::keyboardkit::KeyboardContext>(&field);
        timing.probeTimeout = std::chrono::milliseconds(60);
        timing.probeRetryDelay = std::chrono::milliseconds(60);
        timing.setupPause = std::chrono::milliseconds(5);
        timing.modeNameVisible = std::chrono::milliseconds(80);
        timing.suggestionsLinger = std::chrono::milliseconds(80);
        timing.noticeVisible = std::chrono::milliseconds(80);
    }

    void writeState(const std::function<void(sonavra::PortalState &)> &change) { appPortal->update(false, change); }

    // The keyboard over the rig's field, shared state and timing (as the timing is now).
    KeyboardController::Dependencies dependencies()
    {
        KeyboardController::Dependencies deps;
        deps.proxy = &field;
        deps.portal = keyboardPortal.get();
        deps.notifier = keyboardNotifier.get();
        deps.defaults = defaults.get();
        deps.timing = timing;
        return deps;
    }

    SonaToolbarManager &makeManager()
    {
        manager = std::make_unique<SonaToolbarManager>(QStringLiteral("ABCDEF12"), *context, feedback, *keyboardPortal,
                                                       *keyboardNotifier, *defaults, timing);
        return *manager;
    }

    // Runs the event loop for that long: only for what must not happen, which can be watched
    // for a while only.
    static void run(int ms) { QTest::qWait(ms); }

    // What the keyboard posted to the app, in order, with whatever the channel delivers within
    // `ms`.
    QList<sonavra::DarwinNotification> posted(int ms = 60)
    {
        run(ms);
        QList<sonavra::DarwinNotification> list;
        while (const auto event = appHears->take())
            list.append(*event);
        return list;
    }
    // The same once at least `count` have arrived (a busy machine may be slow to deliver), with
    // whatever follows within `quietMs`.
    QList<sonavra::DarwinNotification> awaitPosted(qsizetype count, int quietMs = 60)
    {
        QList<sonavra::DarwinNotification> list;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                while (const auto event = appHears->take())
                    list.append(*event);
                return list.size() >= count;
            },
            30000))
            << "only " << list.size() << " of " << count << " arrived";
        return list << posted(quietMs);
    }

    sonavra::test::IsolatedDirs dirs;
    QString runtime;
    std::unique_ptr<sonavra::DarwinNotifier> appNotifier, keyboardNotifier;
    std::unique_ptr<sonavra::DarwinEventStream> appHears;
    std::unique_ptr<sonavra::Portal> appPortal, keyboardPortal;
    std::unique_ptr<QSettings> defaults;
    FieldProxy field;
    std::unique_ptr<sonavra::keyboardkit::KeyboardContext> context;
    sonavra::keyboardkit::FeedbackSettings feedback;
    SonaToolbarManager::Timing timing;
    std::unique_ptr<SonaToolbarManager> manager;
};

} // namespace keyboard::test
