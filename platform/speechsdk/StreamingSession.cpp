#include "platform/speechsdk/StreamingSession.h"

#include "platform/speechsdk/DecodeThreads.h"
#include "platform/speechsdk/EnergyChunker.h"

#include <algorithm>
#include <chrono>
#include <sstream>
#include <utility>

namespace sonavra::speechsdk {

StreamingSession::StreamingSession(Decoder decoder, StreamingOptions options)
    : m_decoder(std::move(decoder)), m_options(options)
{}

std::vector<std::string> StreamingSession::words(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string word;
    while (in >> word)
        out.push_back(word);
    return out;
}

std::string StreamingSession::join(const std::vector<std::string> &words)
{
    std::string out;
    for (const std::string &word : words) {
        if (!out.empty())
            out += ' ';
        out += word;
    }
    return out;
}

std::optional<StreamResult> StreamingSession::append(const float *samples, size_t count)
{
    if (count == 0)
        return std::nullopt;
    return append(std::vector<std::vector<float>>{std::vector<float>(samples, samples + count)}, {});
}

std::optional<StreamResult> StreamingSession::append(const std::vector<std::vector<float>> &buffers,
                                                     const AbortCheck &moot)
{
    Lock lock(m_mutex);
    if (m_ending)
        return std::nullopt;
    for (const std::vector<float> &buffer : buffers)
        if (!buffer.empty())
            m_queue.push_back(buffer);
    // Moot as well once finish() began on another thread: it decodes what is left itself.
    const AbortCheck mootOrEnding = [this, &moot] { return m_ending || (moot && moot()); };
    std::optional<StreamResult> latest = drain(lock, mootOrEnding, false);
    if (m_ending)
        return std::nullopt;
    if (std::optional<StreamResult> decoded = decodeDue(lock, mootOrEnding))
        latest = std::move(decoded);
    return m_ending ? std::nullopt : latest;
}

void StreamingSession::post(std::vector<float> buffer)
{
    if (buffer.empty())
        return;
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(buffer));
}

std::optional<StreamResult> StreamingSession::drain(Lock &lock, const AbortCheck &moot, bool closing)
{
    std::optional<StreamResult> latest;
    while (!m_queue.empty()) {
        if (m_ending && !closing)
            return std::nullopt; // finish() takes the rest, in order
        const std::vector<float> buffer = std::move(m_queue.front());
        m_queue.pop_front();
        if (std::optional<StreamResult> confirmed = take(lock, buffer, moot, closing))
            latest = std::move(confirmed);
    }
    return latest;
}

std::optional<StreamResult> StreamingSession::tryDecode(Lock &lock, bool confirmAll, const AbortCheck &moot)
{
    if (moot && moot())
        return std::nullopt;
    try {
        return decodeWindow(lock, confirmAll ? DecodePass::confirming : DecodePass::partial, moot);
    } catch (const SdkAborted &) {
        return std::nullopt; // nothing changed: the audio waits in the window for the next decode
    }
}

std::optional<StreamResult> StreamingSession::take(Lock &lock, const std::vector<float> &buffer, const AbortCheck &moot,
                                                   bool closing)
{
    const float level = rms(buffer.data(), buffer.size());
    const size_t count = buffer.size();
    m_loudest = std::max(m_loudest, level);
    const bool silent = level <= m_options.silenceThreshold * m_loudest || m_loudest == 0.0f;
    m_window.insert(m_window.end(), buffer.begin(), buffer.end());
    m_heard += count;
    m_newSinceDecode += count;
    m_trailingSilence = silent ? m_trailingSilence + count : 0;
    if (!silent)
        m_voiceInWindow = true;

    const auto seconds = [](size_t n) { return float(n) / float(kSampleRate); };
    const bool pauseEnds = m_voiceInWindow && seconds(m_trailingSilence) >= m_options.resetAfterSilence;
    // Settled: the last decode heard every word of the window and all its words are confirmed.
    const bool settled = m_newSinceDecode <= m_trailingSilence && m_confirmed.size() == m_previous.size();
    if (pauseEnds && settled) {
        commitWindow(); // everything heard is settled already
        return std::nullopt;
    }
    if (seconds(m_window.size()) >= m_options.maxWindow) {
        // Settled now even when the input has ended: a window past the encoder's 30 s would be
        // cut short by the engine and cost two encodes and every fallback.
        StreamResult result = decodeWindow(lock, closing ? DecodePass::closing : DecodePass::confirming, {}, !closing);
        commitWindow();
        return result;
    }
    if (pauseEnds && !closing) {
        // A window is only started afresh once its words are settled; when the decode is moot
        // the window carries on and the next decode (or the end) settles it.
        std::optional<StreamResult> result = tryDecode(lock, true, moot);
        if (result)
            commitWindow();
        return result;
    }
    return std::nullopt;
}

StreamingSession::Due StreamingSession::due() const
{
    const auto seconds = [](size_t n) { return float(n) / float(kSampleRate); };
    if (seconds(m_newSinceDecode) < m_options.transcribeInterval)
        return Due::nothing;
    // Only silence since the last decode: nothing new to hear, unless the pause is long enough
    // to settle what was said.
    if (!m_voiceInWindow)
        return Due::nothing;
    if (m_trailingSilence >= m_newSinceDecode) {
        if (seconds(m_trailingSilence) < m_options.confirmAfterSilence)
            return Due::nothing;
        if (m_confirmed.size() == m_previous.size())
            return Due::nothing;
        return Due::confirm;
    }
    return withinShare() ? Due::partial : Due::nothing;
}

bool StreamingSession::withinShare() const
{
    if (m_options.decodeShare <= 0.0f)
        return true;
    return m_decodeCost <= double(m_options.decodeShare) * double(m_heard) / double(kSampleRate);
}

double StreamingSession::now() const
{
    if (m_options.clock)
        return m_options.clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double StreamingSession::processorSeconds() const
{
    if (m_options.processorTime)
        return m_options.processorTime();
    return decodeThreads::processorSeconds();
}

double StreamingSession::decodeCost() const
{
    std::lock_guard lock(m_mutex);
    return m_decodeCost;
}

std::optional<StreamResult> StreamingSession::decodeDue(Lock &lock, const AbortCheck &moot)
{
    switch (due()) {
    case Due::nothing:
        return std::nullopt;
    case Due::confirm:
        return tryDecode(lock, true, moot);
    case Due::partial: {
        const double windowSeconds = double(m_window.size()) / double(kSampleRate);
        const double untilFull = double(m_options.maxWindow) - windowSeconds;
        // An encode cannot be stopped once begun: a passing decode that would still run when the
        // window must be settled is not started, or the settle (and the end behind it) would wait.
        if (m_passingPace * windowSeconds >= untilFull)
            return std::nullopt;
        const double started = now();
        const AbortCheck overtaken = [this, &moot, started, untilFull] {
            return (moot && moot()) || now() - started >= untilFull;
        };
        return tryDecode(lock, false, overtaken);
    }
    }
    return std::nullopt;
}

StreamResult StreamingSession::finish(const std::vector<std::vector<float>> &last)
{
    Lock lock(m_mutex);
    m_ending = true;
    for (const std::vector<float> &buffer : last)
        if (!buffer.empty())
            m_queue.push_back(buffer);
    // A full window being settled by append() comes first: what follows it is decoded now,
    // beside the settle, and the settle is then waited for. Any other decode of append() is
    // moot now and its result will be dropped.
    std::optional<std::vector<std::string>> after;
    if (m_fullWindowDecoding)
        after = decodeBesideSettle(lock);
    m_fullWindowSettled.wait(lock, [this] { return !m_fullWindowDecoding; });
    if (after) {
        m_confirmedBefore.insert(m_confirmedBefore.end(), after->begin(), after->end());
        StreamResult result;
        result.confirmedText = join(m_confirmedBefore);
        return result;
    }
    drain(
        lock, [] { return true; }, true);

    StreamResult result;
    // Nothing new since a decode that confirmed every word it heard: decoding again would only
    // say the same.
    const bool settled = m_newSinceDecode <= m_trailingSilence && m_confirmed.size() == m_previous.size()
                         && !m_previous.empty();
    if (m_voiceInWindow && !m_window.empty() && !settled) {
        result = decodeWindow(lock, DecodePass::closing);
    } else {
        std::vector<std::string> all = m_confirmedBefore;
        all.insert(all.end(), m_confirmed.begin(), m_confirmed.end());
        result.confirmedText = join(all);
    }
    commitWindow();
    result.hypothesis.reset();
    return result;
}

std::optional<std::vector<std::string>> StreamingSession::decodeBesideSettle(Lock &lock)
{
    // Everything queued arrived after the window being settled, which holds its own copy.
    size_t count = 0;
    for (const std::vector<float> &buffer : m_queue)
        count += buffer.size();
    if (float(count) / float(kSampleRate) >= m_options.maxWindow)
        return std::nullopt; // more than a window: cut as append() would cut it, after the settle
    std::vector<float> rest;
    rest.reserve(count + size_t(kSampleRate)); // room for the decoder's trailing silence
    bool voice = false;
    for (const std::vector<float> &buffer : m_queue) {
        const float level = rms(buffer.data(), buffer.size());
        m_loudest = std::max(m_loudest, level);
        voice = voice || (m_loudest > 0.0f && level > m_options.silenceThreshold * m_loudest);
        rest.insert(rest.end(), buffer.begin(), buffer.end());
    }
    m_queue.clear();
    m_heard += count;
    if (!voice)
        return std::vector<std::string>{};

    lock.unlock();
    const double costBefore = processorSeconds();
    const auto account = [&] {
        const double cost = std::max(0.0, processorSeconds() - costBefore);
        lock.lock();
        m_decodeCost += cost;
    };
    std::string text;
    try {
        text = m_decoder(std::move(rest), DecodePass::closing, {});
    } catch (...) {
        account();
        throw;
    }
    account();
    return words(text);
}

StreamResult StreamingSession::decodeWindow(Lock &lock, DecodePass pass, const AbortCheck &abort, bool fullWindow)
{
    const bool confirmAll = pass != DecodePass::partial;
    const size_t newAtStart = m_newSinceDecode;
    std::vector<float> window;
    window.reserve(m_window.size() + size_t(kSampleRate)); // room for the decoder's trailing silence
    window.assign(m_window.begin(), m_window.end());
    if (fullWindow)
        m_fullWindowDecoding = true;
    const auto settle = [this, fullWindow] {
        if (fullWindow) {
            m_fullWindowDecoding = false;
            m_fullWindowSettled.notify_all();
        }
    };

    const double windowSeconds = double(window.size()) / double(kSampleRate);
    std::string text;
    lock.unlock();
    const double costBefore = processorSeconds();
    const double clockBefore = now();
    // What a passing decode took, per second of its window, also when abandoned (then at least that).
    const auto account = [&] {
        const double cost = std::max(0.0, processorSeconds() - costBefore);
        const double took = std::max(0.0, now() - clockBefore);
        lock.lock();
        m_decodeCost += cost;
        if (pass == DecodePass::partial && windowSeconds > 0)
            m_passingPace = took / windowSeconds;
        settle();
    };
    try {
        text = m_decoder(std::move(window), pass, abort);
    } catch (...) {
        account();
        throw;
    }
    account();
    if (m_ending && pass != DecodePass::closing && !fullWindow)
        throw SdkAborted(); // overtaken by finish(), which decodes the window itself

    m_newSinceDecode -= std::min(newAtStart, m_newSinceDecode);
    const std::vector<std::string> current = words(text);
    const bool keepsConfirmed = current.size() >= m_confirmed.size()
                                && std::equal(m_confirmed.begin(), m_confirmed.end(), current.begin());
    if (!keepsConfirmed && confirmAll) {
        // Confirmed words are never revised; what this decode heard past them still counts, or
        // the end of a take would lose every word after the first disagreement.
        if (current.size() > m_confirmed.size())
            m_confirmed.insert(m_confirmed.end(), current.begin() + std::ptrdiff_t(m_confirmed.size()), current.end());
    } else if (keepsConfirmed) {
        if (confirmAll) {
            m_confirmed = current;
        } else {
            size_t agreed = m_confirmed.size();
            while (agreed < current.size() && agreed < m_previous.size() && current[agreed] == m_previous[agreed])
                ++agreed;
            m_confirmed.assign(current.begin(), current.begin() + std::ptrdiff_t(agreed));
        }
    }
    // After a confirming pass the window's words are settled: what it holds is all there is.
    m_previous = confirmAll ? m_confirmed : current;

    std::vector<std::string> all = m_confirmedBefore;
    all.insert(all.end(), m_confirmed.begin(), m_confirmed.end());
    StreamResult result;
    result.confirmedText = join(all);
    if (keepsConfirmed && current.size() > m_confirmed.size())
        result.hypothesis = join(
            std::vector<std::string>(current.begin() + std::ptrdiff_t(m_confirmed.size()), current.end()));
    return result;
}

void StreamingSession::commitWindow()
{
    m_confirmedBefore.insert(m_confirmedBefore.end(), m_confirmed.begin(), m_confirmed.end());
    m_confirmed.clear();
    m_previous.clear();
    m_window.clear();
    m_newSinceDecode = 0;
    m_trailingSilence = 0;
    m_voiceInWindow = false;
}

} // namespace sonavra::speechsdk
