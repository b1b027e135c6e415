#include "platform/speechsdk/EnergyChunker.h"
#include "platform/speechsdk/StreamingSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace sonavra::speechsdk {
namespace {

// Answers each decode with the next scripted text and records the window lengths it saw.
struct ScriptedDecoder
{
    explicit ScriptedDecoder(std::deque<std::string> lines) : script(std::move(lines)) {}
    std::deque<std::string> script;
    std::vector<size_t> windows;
    std::vector<DecodePass> passes;
    StreamingSession::Decoder decoder()
    {
        return [this](const std::vector<float> &window, DecodePass pass, const AbortCheck &) {
            windows.push_back(window.size());
            passes.push_back(pass);
            std::string next = script.empty() ? std::string() : script.front();
            if (!script.empty())
                script.pop_front();
            return next;
        };
    }
};

std::vector<float> tone(size_t count, float level = 0.5f)
{
    std::vector<float> s(count);
    for (size_t i = 0; i < count; ++i)
        s[i] = level * float(std::sin(double(i) * 0.05));
    return s;
}

constexpr size_t kStep = 4800; // 0.3 s

TEST(StreamingSession, ConfirmsWhatTwoDecodesAgreeOn)
{
    ScriptedDecoder d{{"hello", "hello world", "hello world this", "hello word this is", "hello word this is it"}};
    StreamingSession session(d.decoder(), StreamingOptions{});
    const std::vector<float> voice = tone(kStep);

    auto r = session.append(voice.data(), voice.size());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->confirmedText, ""); // nothing to agree with yet
    EXPECT_EQ(r->hypothesis, "hello");

    r = session.append(voice.data(), voice.size());
    EXPECT_EQ(r->confirmedText, "hello");
    EXPECT_EQ(r->hypothesis, "world");

    r = session.append(voice.data(), voice.size());
    EXPECT_EQ(r->confirmedText, "hello world");
    EXPECT_EQ(r->hypothesis, "this");

    // A decode that contradicts the confirmed words changes nothing confirmed.
    r = session.append(voice.data(), voice.size());
    EXPECT_EQ(r->confirmedText, "hello world");
    EXPECT_EQ(r->hypothesis, std::nullopt);

    // The end: "hello word this is it" contradicts "world" again, but confirmed words stay as
    // they are and the words heard past them are kept.
    const StreamResult last = session.finish();
    EXPECT_EQ(last.confirmedText, "hello world this is it");
    EXPECT_EQ(last.hypothesis, std::nullopt);
    // Each decode saw the whole growing window; only the last one, the end's, settles it.
    EXPECT_EQ(d.windows, (std::vector<size_t>{kStep, 2 * kStep, 3 * kStep, 4 * kStep, 4 * kStep}));
    EXPECT_EQ(d.passes, (std::vector<DecodePass>{DecodePass::partial, DecodePass::partial, DecodePass::partial,
                                                 DecodePass::partial, DecodePass::closing}));
}

TEST(StreamingSession, AudioThatArrivedDuringADecodeGetsOneDecodeOverTheNewest)
{
    ScriptedDecoder d{{"a", "a b", "a b c"}};
    StreamingSession session(d.decoder(), StreamingOptions{});
    const std::vector<float> buffer = tone(1600); // 0.1 s, as a microphone delivers it
    ASSERT_FALSE(session.append({buffer, buffer}));
    // Ten buffers waited while a decode ran: one decode, of all the audio so far.
    auto r = session.append(std::vector<std::vector<float>>(10, buffer));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->hypothesis, "a");
    EXPECT_EQ(d.windows, (std::vector<size_t>{12 * 1600}));
    r = session.append(std::vector<std::vector<float>>(3, buffer));
    EXPECT_EQ(r->confirmedText, "a");
    EXPECT_EQ(d.windows.back(), 15u * 1600);
}

TEST(StreamingSession, APauseThatEndsOnceMootLeavesTheWindowToTheEnd)
{
    ScriptedDecoder d{{"all of it"}};
    StreamingSession session(d.decoder(), StreamingOptions{});
    const std::vector<float> voice = tone(kStep);
    const std::vector<float> quiet(kStep, 0.0f);
    // Speech and then 2.4 s of silence, all taken after the input ended: no decode, no fresh window.
    std::vector<std::vector<float>> batch{voice, voice};
    batch.insert(batch.end(), 8, quiet);
    EXPECT_FALSE(session.append(batch, [] { return true; }));
    EXPECT_TRUE(d.windows.empty());
    EXPECT_EQ(session.finish().confirmedText, "all of it");
    EXPECT_EQ(d.windows, (std::vector<size_t>{10 * kStep}));
}

TEST(StreamingSession, APartialDecodeIsSkippedOrAbandonedOnceMoot)
{
    ScriptedDecoder d{{"kept"}};
    bool abandonMidway = false;
    std::vector<size_t> started;
    StreamingSession session(
        [&](const std::vector<float> &window, DecodePass pass, const AbortCheck &abort) {
            started.push_back(window.size());
            if (pass == DecodePass::partial && abandonMidway && abort && abort())
                throw SdkAborted();
            return d.decoder()(window, pass, abort);
        },
        StreamingOptions{});
    const std::vector<float> voice = tone(kStep);

    // Skipped: no decode starts at all.
    EXPECT_FALSE(session.append({voice}, [] { return true; }));
    EXPECT_TRUE(started.empty());
    // Abandoned midway: no result, and the audio waits for the next decode.
    abandonMidway = true;
    bool moot = false;
    const AbortCheck check = [&moot] { return std::exchange(moot, true); };
    EXPECT_FALSE(session.append({voice}, check));
    EXPECT_EQ(started, (std::vector<size_t>{2 * kStep}));
    // The confirming decode at the end is never abandoned and sees everything.
    const StreamResult last = session.finish();
    EXPECT_EQ(last.confirmedText, "kept");
    EXPECT_EQ(started.back(), 2 * kStep);
    EXPECT_EQ(d.passes, (std::vector<DecodePass>{DecodePass::closing}));
}

TEST(StreamingSession, DecodesOnlyEveryIntervalOfNewAudio)
{
    ScriptedDecoder d{{"a", "a b"}};
    StreamingSession session(d.decoder(), StreamingOptions{});
    const std::vector<float> small = tone(1600); // 0.1 s
    EXPECT_FALSE(session.append(small.data(), small.size()));
    EXPECT_FALSE(session.append(small.data(), small.size()));
    EXPECT_TRUE(session.append(small.data(), small.size()));
    EXPECT_EQ(d.windows.size(), 1u);
    EXPECT_FALSE(session.append(nullptr, 0));
}

TEST(StreamingSession, SilenceTriggersNoDecodeThenConfirmsAndStartsAfresh)
{
    ScriptedDecoder d{{"one", "one two", "one two", "three", "three"}};
    StreamingSession session(d.decoder(), StreamingOptions{});
    const std::vector<float> voice = tone(kStep);
    const std::vector<float> quiet(kStep, 0.0f);
    // Silence before any speech decodes nothing.
    EXPECT_FALSE(session.append(quiet.data(), quiet.size()));
    EXPECT_TRUE(d.windows.empty());

    session.append(voice.data(), voice.size());          // "one"
    auto r = session.append(voice.data(), voice.size()); // "one two": "one" agreed
    EXPECT_EQ(r->confirmedText, "one");
    // A pause: no decodes until a second of silence settles the hypothesis.
    EXPECT_FALSE(session.append(quiet.data(), quiet.size()));
    EXPECT_FALSE(session.append(quiet.data(), quiet.size()));
    EXPECT_FALSE(session.append(quiet.data(), quiet.size()));
    r = session.append(quiet.data(), quiet.size()); // 1.2 s of silence
    ASSERT_TRUE(r);
    EXPECT_EQ(r->confirmedText, "one two");
    EXPECT_EQ(d.windows.size(), 3u);
    for (int i = 0; i < 3; ++i)
        session.append(quiet.data(), quiet.size()); // past 2 s: the window restarts
    const std::vector<float> more = tone(kStep);
    session.append(more.data(), more.size());
    EXPECT_EQ(d.windows.back(), kStep); // a fresh window
    const StreamResult last = session.finish();
    EXPECT_EQ(last.confirmedText, "one two three");
}

TEST(StreamingSession, AFullWindowIsConfirmedWhetherOrNotTheInputHasEnded)
{
    for (const bool ended : {false, true}) {
        ScriptedDecoder d{{"first window", "the rest", "the rest"}};
        StreamingOptions options;
        options.maxWindow = 3.0f;
        StreamingSession session(d.decoder(), options);
        // 4.5 s of speech taken in one go, as when the stream has fallen behind.
        const std::vector<std::vector<float>> batch(15, tone(kStep));
        const AbortCheck moot = [ended] { return ended; };
        session.append(batch, moot);
        ASSERT_FALSE(d.windows.empty()) << ended;
        EXPECT_EQ(d.windows.front(), 10 * kStep) << ended; // cut at 3 s, never past it
        EXPECT_EQ(d.passes.front(), DecodePass::confirming) << ended;
        const StreamResult last = session.finish();
        EXPECT_EQ(last.confirmedText, "first window the rest") << ended;
        EXPECT_EQ(d.windows.back(), 5 * kStep) << ended; // the end decodes only the new window
    }
}

TEST(StreamingSession, PassingDecodesWaitWhileTheyExceedTheirShare)
{
    // Each decode costs one processor-second; 0.5 s of audio arrives between decodes.
    struct Case
    {
        float share;
        size_t passingDecodes; // of 20 steps (10 s of speech)
    } cases[] = {{0.0f, 20}, {2.0f, 20}, {1.0f, 11}, {0.5f, 6}};
    for (const Case &c : cases) {
        double spent = 0;
        size_t passing = 0;
        StreamingOptions options;
        options.decodeShare = c.share;
        options.processorTime = [&spent] { return spent; };
        StreamingSession session(
            [&](const std::vector<float> &, DecodePass pass, const AbortCheck &) {
                spent += 1.0;
                passing += pass == DecodePass::partial;
                return std::string("some words");
            },
            options);
        const std::vector<float> voice = tone(8000);
        for (int i = 0; i < 20; ++i)
            session.append(voice.data(), voice.size());
        EXPECT_EQ(passing, c.passingDecodes) << c.share;
        if (c.share > 0.0f) {
            EXPECT_LE(session.decodeCost(), double(c.share) * 10.0 + 1.0) << c.share;
        }
        // The end is never held back by the share.
        EXPECT_EQ(session.finish().confirmedText, "some words") << c.share;
    }
}

TEST(StreamingSession, APassingDecodeIsAbandonedOnceTheWindowMustBeFullByNow)
{
    // The window holds 2 s of a 3 s limit: a passing decode may run 1 s of the clock.
    struct Case
    {
        double runs; // s of the clock the decode takes
        bool abandoned;
    } cases[] = {{0.5, false}, {0.99, false}, {1.0, true}, {4.0, true}};
    for (const Case &c : cases) {
        double clock = 100.0;
        StreamingOptions options;
        options.maxWindow = 3.0f;
        options.clock = [&clock] { return clock; };
        StreamingSession session(
            [&](const std::vector<float> &, DecodePass pass, const AbortCheck &abort) {
                if (pass == DecodePass::partial) {
                    clock += c.runs;
                    if (abort && abort())
                        throw SdkAborted();
                }
                return std::string("words");
            },
            options);
        std::vector<std::vector<float>> batch(5, tone(6400)); // 2 s taken while a decode ran
        const std::optional<StreamResult> r = session.append(batch, [] { return false; });
        EXPECT_EQ(!r, c.abandoned) << c.runs;
        // Abandoned or not, the audio stays for the decodes that follow.
        EXPECT_EQ(session.finish().confirmedText, "words") << c.runs;
    }
}

TEST(StreamingSession, APassingDecodeThatWouldOutlastTheWindowIsNotStarted)
{
    // Audio arrives in real time on the session's clock; a passing decode takes half a second
    // of the clock per second of its window and, like an encode under way, cannot be stopped
    // before it ends. The window is settled at 10 s, on time: no passing decode still runs then.
    double clock = 0;
    struct Settle
    {
        double windowSeconds;
        double startedAt;
    };
    std::vector<Settle> settles;
    StreamingOptions options;
    options.maxWindow = 10.0f;
    options.clock = [&clock] { return clock; };
    StreamingSession session(
        [&](const std::vector<float> &window, DecodePass pass, const AbortCheck &abort) {
            const double seconds = double(window.size()) / kSampleRate;
            if (pass == DecodePass::partial) {
                clock += 0.5 * seconds;
                if (abort && abort())
                    throw SdkAborted();
            } else {
                settles.push_back({seconds, clock});
                clock += 0.1;
            }
            return std::string("words");
        },
        options);
    constexpr double kBuffer = 0.25; // s
    const std::vector<float> voice = tone(4000);
    double heard = 0;
    while (heard < 15.0) {
        std::vector<std::vector<float>> arrived;
        while (heard + kBuffer <= clock + 1e-9) {
            arrived.push_back(voice);
            heard += kBuffer;
        }
        if (arrived.empty()) {
            clock = heard + kBuffer; // waits for the microphone's next buffer
            continue;
        }
        session.append(arrived, [] { return false; });
    }
    ASSERT_FALSE(settles.empty());
    EXPECT_NEAR(settles.front().windowSeconds, 10.0, 0.01);
    // Settled as soon as the buffer that fills the window is taken.
    EXPECT_LE(settles.front().startedAt, 10.0 + kBuffer + 0.01);
    EXPECT_EQ(session.finish().confirmedText, "words words");
}

TEST(StreamingSession, TheEndDecodesNothingWhenEveryWordHeardIsConfirmed)
{
    ScriptedDecoder d{{"one two", "one two", "never asked"}};
    StreamingSession session(d.decoder(), StreamingOptions{});
    const std::vector<float> voice = tone(kStep);
    const std::vector<float> quiet(kStep, 0.0f);
    session.append(voice.data(), voice.size());
    session.append(voice.data(), voice.size()); // both words agreed
    for (int i = 0; i < 4; ++i)
        session.append(quiet.data(), quiet.size()); // 1.2 s of pause: nothing left to confirm
    const size_t decodes = d.windows.size();
    EXPECT_EQ(session.finish().confirmedText, "one two");
    EXPECT_EQ(d.windows.size(), decodes);
}

// A decode that, as whisper.cpp's encoder does, runs on until it is let go whatever the abort
// check says, and only then sees that it was abandoned. Waits at most a minute.
struct HeldDecode
{
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool released = false;
    bool timedOut = false;

    void hold(const AbortCheck &abort)
    {
        std::unique_lock lock(mutex);
        started = true;
        changed.notify_all();
        timedOut = !changed.wait_for(lock, std::chrono::seconds(60), [this] { return released; });
        lock.unlock();
        if (abort && abort())
            throw SdkAborted();
    }
    void waitUntilStarted()
    {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(60), [this] { return started; });
    }
    void release()
    {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};

TEST(StreamingSession, TheEndDoesNotWaitForAPassingDecodeStillRunning)
{
    HeldDecode held;
    std::mutex seenMutex;
    std::vector<std::pair<DecodePass, size_t>> seen;
    StreamingSession session(
        [&](std::vector<float> window, DecodePass pass, const AbortCheck &abort) {
            {
                std::lock_guard lock(seenMutex);
                seen.emplace_back(pass, window.size());
            }
            if (pass == DecodePass::partial) {
                held.hold(abort);
                return std::string("stale words");
            }
            return std::string("every word");
        },
        StreamingOptions{});
    const std::vector<float> voice = tone(kStep);
    std::optional<StreamResult> passing{StreamResult{}};
    std::thread appending([&] { passing = session.append({voice}, [] { return false; }); });
    held.waitUntilStarted();
    // The last audio arrives while the passing decode still runs.
    session.post(voice);
    const StreamResult last = session.finish({voice});
    held.release();
    appending.join();

    EXPECT_FALSE(held.timedOut) << "the end waited for the passing decode";
    EXPECT_EQ(last.confirmedText, "every word");
    EXPECT_FALSE(passing) << "an overtaken passing decode publishes nothing";
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], std::make_pair(DecodePass::closing, 3 * kStep)); // all of the audio, in one decode
    // Later appends do nothing.
    EXPECT_FALSE(session.append({voice}));
    EXPECT_EQ(seen.size(), 2u);
}

TEST(StreamingSession, TheEndWaitsForAFullWindowBeingSettledAndKeepsItsWordsFirst)
{
    HeldDecode held;
    std::vector<DecodePass> passes;
    std::mutex passesMutex;
    StreamingOptions options;
    options.maxWindow = 3.0f;
    StreamingSession session(
        [&](std::vector<float>, DecodePass pass, const AbortCheck &abort) {
            {
                std::lock_guard lock(passesMutex);
                passes.push_back(pass);
            }
            if (pass == DecodePass::confirming) {
                held.hold(abort);
                return std::string("first window");
            }
            return std::string("the rest");
        },
        options);
    // 3.3 s taken while a decode ran: the full window is settled at 3 s.
    std::thread appending(
        [&] { session.append(std::vector<std::vector<float>>(11, tone(kStep)), [] { return false; }); });
    held.waitUntilStarted();
    std::optional<StreamResult> last;
    std::thread finishing([&] { last = session.finish({tone(kStep)}); });
    held.release();
    appending.join();
    finishing.join();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->confirmedText, "first window the rest");
    EXPECT_EQ(passes.front(), DecodePass::confirming);
    EXPECT_EQ(passes.back(), DecodePass::closing);
}

TEST(StreamingSession, TheEndDecodesWhatFollowsAFullWindowBesideItsSettle)
{
    // The settle is held until the end's decode of the audio after it has run: the end does not
    // queue behind it, and the settled words still come first.
    struct Case
    {
        const char *what;
        std::vector<float> after;
        size_t closingDecodes;
        const char *text;
    } cases[] = {
        {"speech after the window", tone(2 * kStep), 1, "first window the rest"},
        {"only silence after it", std::vector<float>(2 * kStep, 0.0f), 0, "first window"},
    };
    for (const Case &c : cases) {
        HeldDecode settle;
        HeldDecode closingRan;
        std::mutex seenMutex;
        std::vector<size_t> closingWindows;
        StreamingOptions options;
        options.maxWindow = 3.0f;
        StreamingSession session(
            [&](std::vector<float> window, DecodePass pass, const AbortCheck &abort) {
                if (pass == DecodePass::confirming) {
                    settle.hold(abort);
                    return std::string("first window");
                }
                if (pass == DecodePass::closing) {
                    {
                        std::lock_guard lock(seenMutex);
                        closingWindows.push_back(window.size());
                    }
                    closingRan.release();
                }
                return std::string("the rest");
            },
            options);
        // 3 s taken while a decode ran: the full window is settled; the end brings what follows.
        std::thread appending(
            [&] { session.append(std::vector<std::vector<float>>(10, tone(kStep)), [] { return false; }); });
        settle.waitUntilStarted();
        std::optional<StreamResult> last;
        std::thread finishing([&] { last = session.finish({c.after}); });
        if (c.closingDecodes > 0) {
            std::unique_lock lock(closingRan.mutex);
            EXPECT_TRUE(closingRan.changed.wait_for(lock, std::chrono::seconds(60), [&] {
                return closingRan.released;
            })) << c.what;
        }
        settle.release();
        appending.join();
        finishing.join();
        ASSERT_TRUE(last) << c.what;
        EXPECT_EQ(last->confirmedText, c.text) << c.what;
        ASSERT_EQ(closingWindows.size(), c.closingDecodes) << c.what;
        if (c.closingDecodes > 0) {
            EXPECT_EQ(closingWindows.front(), 2 * kStep) << c.what; // only what followed the window
        }
    }
}

TEST(EnergyChunker, CutsAtTheQuietestPointBeforeEachWindow)
{
    std::vector<float> audio = tone(16000 * 70);
    // A pause around 26 s and another around 52 s.
    for (size_t i = 16000 * 26; i < 16000 * 26 + 3200; ++i)
        audio[i] = 0.0f;
    for (size_t i = 16000 * 52; i < 16000 * 52 + 3200; ++i)
        audio[i] = 0.0f;
    const std::vector<AudioChunk> chunks = chunkAtQuietPoints(audio);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].start, 0u);
    EXPECT_GE(chunks[0].count, 16000u * 26);
    EXPECT_LE(chunks[0].count, 16000u * 26 + 3200);
    EXPECT_EQ(chunks[1].start, chunks[0].count);
    EXPECT_EQ(chunks[2].start + chunks[2].count, audio.size());
    for (const AudioChunk &chunk : chunks)
        EXPECT_LE(chunk.count, 480000u);

    EXPECT_EQ(chunkAtQuietPoints(tone(1000)).size(), 1u);
    EXPECT_TRUE(chunkAtQuietPoints({}).empty());
}

} // namespace
} // namespace sonavra::speechsdk
