// The app's keyboard settings taking effect in the keyboard program as ibus-daemon runs it: this
// test writes the shared suite as the app's settings screen does, focuses a real Qt field, presses
// the keyboard's own keys through XTEST and reads what the field holds and what the private
// PulseAudio sink heard.
#include "support/keyboard/DesktopPointer.h"
#include "support/keyboard/KeyboardDesktop.h"

#include "foundation/UserDefaults.h"
#include "support/PulseInput.h"

#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace keyboard::test {
namespace {

using Stored = QList<std::pair<QString, QVariant>>;

const QStringList &settingKeys()
{
    static const QStringList keys{"keyboardLanguageOverride",       "keyboardLayoutOverride",
                                  "autocapitalizationEnabled",      "autocapitalizeInsertEnabled",
                                  "keyboardkit.autocapitalization", "keyboardkit.audioFeedback"};
    return keys;
}

// The keyboard learns a field's text through the input-method daemon, out of the test's
// sight: nothing the test can watch marks its arrival, so it is given a moment. The same moment
// watches for what must not happen.
void settle(int ms)
{
    QTest::qWait(ms);
}

// Where the keyboard window draws its keys: below the 60-point toolbar, rows of 38-point keys,
// 6 apart and centred; the letter keys are 36 wide, the last row holds shift, space, delete and
// return.
struct KeyGeometry
{
    QRect window;
    static constexpr int margin = 4, toolbar = 60, keyHeight = 38, gap = 6, letterWidth = 36;

    int rowCentre(int row) const
    {
        return window.y() + margin + toolbar + margin + row * (keyHeight + gap) + keyHeight / 2;
    }
    int rowStart(int rowWidth) const { return window.x() + margin + (window.width() - 2 * margin - rowWidth) / 2; }

    QPoint letter(int row, int index, int keysInRow) const
    {
        const int width = keysInRow * letterWidth + (keysInRow - 1) * gap;
        return {rowStart(width) + index * (letterWidth + gap) + letterWidth / 2, rowCentre(row)};
    }
    QPoint space() const { return {rowStart(398) + 60 + gap + 100, rowCentre(3)}; }
    QPoint deleteKey() const { return {rowStart(398) + 60 + gap + 200 + gap + 30, rowCentre(3)}; }
};

// What the sink plays, recorded from its monitor for the whole test: once running, the samples
// arrive as they are played, so what came after a mark is what was played after it.
class SinkRecorder
{
public:
    bool start()
    {
        m_process.start(QStringLiteral("parec"),
                        {QStringLiteral("--device=") + sonavra::test::pulseSink() + QStringLiteral(".monitor"),
                         QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                         QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20"), QStringLiteral("--raw")});
        if (!m_process.waitForStarted(5000))
            return false;
        return QTest::qWaitFor(
            [&] {
                read();
                return !m_heard.isEmpty();
            },
            30000);
    }
    ~SinkRecorder()
    {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
    qsizetype mark()
    {
        read();
        return m_heard.size();
    }
    // Milliseconds of sound recorded since the mark.
    int recordedSince(qsizetype mark)
    {
        read();
        return int((m_heard.size() - mark) / 2 * 1000 / 44100);
    }
    // The loudest sample since the mark.
    int peakSince(qsizetype mark)
    {
        read();
        int loudest = 0;
        for (qsizetype i = mark & ~qsizetype(1); i + 1 < m_heard.size(); i += 2)
            loudest = std::max(loudest, std::abs(int(qFromLittleEndian<qint16>(m_heard.constData() + i))));
        return loudest;
    }

private:
    void read() { m_heard += m_process.readAllStandardOutput(); }
    QProcess m_process;
    QByteArray m_heard;
};

constexpr int kAudible = 1000; // a click peaks near 16000 at half volume; the null sink's silence is 0

class KeyboardSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        desktop.resetState();
        store(Stored());
        ASSERT_TRUE(desktop.activateKeyboard());
        // A keyboard the daemon has just started may still be setting up its window when it first
        // shows: press until a key lands, so that every case below meets a ready keyboard.
        const auto field = focusField();
        ASSERT_TRUE(field);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                pointer.click(keys.space());
                (void)field->waitForText(QStringLiteral("\n"), 500); // reads what the field reports meanwhile
                return !field->text().isEmpty();
            },
            30000));
    }
    void TearDown() override { store(Stored()); }

    // The suite as the app's settings leave it: only the given keys.
    void store(const Stored &values)
    {
        QSettings &suite = sonavra::UserDefaults::appGroup();
        for (const QString &key : settingKeys())
            suite.remove(key);
        for (const auto &[key, value] : values)
            suite.setValue(key, value);
        suite.sync();
    }

    // A fresh field: the keyboard appears for it and reads the settings.
    std::unique_ptr<FieldClient> focusField(const QString &text = QString())
    {
        auto field = std::make_unique<FieldClient>();
        QStringList arguments;
        if (!text.isEmpty())
            arguments << text;
        if (!field->start(KEYBOARD_QT_FIELD, arguments, desktop.clientEnvironment())) {
            ADD_FAILURE() << field->errors().toStdString();
            return nullptr;
        }
        const std::optional<QRect> window = pointer.waitForKeyboardWindow();
        if (!window) {
            ADD_FAILURE() << "the keyboard did not appear";
            return nullptr;
        }
        keys.window = *window;
        settle(300); // the field's text reaches the keyboard
        return field;
    }

    // Stores the settings, then presses the first letter key in a fresh field: what it types.
    void expectFirstLetter(const Stored &stored, const QString &typed)
    {
        store(stored);
        const auto field = focusField();
        ASSERT_TRUE(field);
        pointer.click(keys.letter(0, 0, 10));
        EXPECT_TRUE(field->waitForText(typed)) << "field holds: " << field->text().toStdString();
    }

    KeyboardDesktop desktop;
    DesktopPointer pointer{desktop.clientEnvironment()};
    KeyGeometry keys;
};

TEST_F(KeyboardSettingsTest, TheKeysCaseFollowsTheCapitalisationSwitches)
{
    const struct
    {
        const char *name;
        Stored stored;
        QString typed;
    } cases[] = {
        {"nothing stored: a field starts with a capital", {}, "Q"},
        {"switched off in the app", {{"autocapitalizationEnabled", false}}, "q"},
        {"only the toolkit's switch, off", {{"keyboardkit.autocapitalization", false}}, "q"},
        {"the app's copy wins over the toolkit's switch",
         {{"autocapitalizationEnabled", true}, {"keyboardkit.autocapitalization", false}},
         "Q"},
        {"a wrong type counts as absent", {{"autocapitalizationEnabled", "no"}}, "Q"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectFirstLetter(c.stored, c.typed);
    }
}

TEST_F(KeyboardSettingsTest, TheKeysFollowTheLanguageAndLayoutChoice)
{
    // The first letter key tells the layout: q for QWERTY and QWERTZ, a for AZERTY.
    const struct
    {
        Stored stored;
        QString firstKey;
    } cases[] = {
        {{{"keyboardLanguageOverride", "fr-ca"}, {"keyboardLayoutOverride", "azerty"}}, "a"},
        {{{"keyboardLanguageOverride", "fr-ca"}}, "q"},                                   // "auto": the first layout
        {{{"keyboardLanguageOverride", "fr-ca"}, {"keyboardLayoutOverride", true}}, "q"}, // wrong type: "auto"
        {{{"keyboardLanguageOverride", "fr-ch"}, {"keyboardLayoutOverride", "azerty"}}, "a"},
        {{{"keyboardLanguageOverride", "fr_FR"}}, "a"}, // a language with one layout: its own
        {{{"keyboardLanguageOverride", "en-us"}, {"keyboardLayoutOverride", "azerty"}}, "q"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.first().second.toString().toStdString() + " "
                     + (c.stored.size() > 1 ? c.stored.last().second.toString().toStdString() : "-"));
        Stored stored = c.stored;
        stored.append({"autocapitalizationEnabled", false});
        expectFirstLetter(stored, c.firstKey);
    }
}

TEST_F(KeyboardSettingsTest, DictationKeepsItsOwnCaseWhenAutoCapitalisationOfItIsOff)
{
    const struct
    {
        QVariant stored;
        QString after;
    } cases[] = {
        {false, "Hello. world"},
        {true, "Hello. World"},
        {QVariant(), "Hello. World"},
        {"false", "Hello. World"}, // text, not a switch: counts as absent
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        store(c.stored.isValid() ? Stored{{"autocapitalizeInsertEnabled", c.stored}} : Stored());
        const auto field = focusField(QStringLiteral("Hello."));
        ASSERT_TRUE(field);
        desktop.deliver(QStringLiteral("world"));
        EXPECT_TRUE(field->waitForText(c.after)) << "field holds: " << field->text().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.portal().read().pendingResult.has_value(); }, 30000));
    }
}

TEST_F(KeyboardSettingsTest, KeysSoundOnlyWhenSoundIsSwitchedOn)
{
    sonavra::test::restorePulseMicrophone();
    const struct
    {
        const char *name;
        Stored stored;
        bool deleteKey;
        bool audible;
    } cases[] = {
        {"on: the space key clicks", {{"keyboardkit.audioFeedback", true}}, false, true},
        {"on: the delete key has its sound", {{"keyboardkit.audioFeedback", true}}, true, true},
        {"off", {{"keyboardkit.audioFeedback", false}}, false, false},
        {"never set: off", {}, false, false},
        {"a wrong type counts as absent", {{"keyboardkit.audioFeedback", "true"}}, false, false},
    };
    SinkRecorder sink;
    ASSERT_TRUE(sink.start());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store(c.stored);
        const auto field = focusField(QStringLiteral("ab"));
        ASSERT_TRUE(field);
        const qsizetype mark = sink.mark();
        pointer.click(c.deleteKey ? keys.deleteKey() : keys.space());
        // The press reached the field either way.
        ASSERT_TRUE(field->waitForText(c.deleteKey ? QStringLiteral("a") : QStringLiteral("ab ")))
            << "field holds: " << field->text().toStdString();
        if (c.audible) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return sink.peakSince(mark) > kAudible; }, 30000))
                << "peak " << sink.peakSince(mark);
        } else {
            // Long enough after the press for its click to have been heard.
            ASSERT_TRUE(QTest::qWaitFor([&] { return sink.recordedSince(mark) >= 700; }, 30000));
            EXPECT_LT(sink.peakSince(mark), kAudible);
        }
    }
}

} // namespace
} // namespace keyboard::test
