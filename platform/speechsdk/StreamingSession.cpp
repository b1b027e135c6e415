#include "platform/speechsdk/StreamingSession.h"

#include "platform/speechsdk/EnergyChunker.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <sstream>
#include <utility>

namespace sonavra::speechsdk {

StreamingSession::StreamingSession(Decoder decoder, StreamingOptions options)
    : m_decoder(std::move(decoder)), m_options(options)
{
}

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
    if (std::optional<StreamResult> confirmed = take(samples, count, {}))
        return confirmed;
    return decodeDue({});
}

std::optional<StreamResult> StreamingSession::append(const std::vector<std::vector<float>> &buffers,
                                                     const AbortCheck &moot)
{
    std::optional<StreamResult> latest;
    for (const std::vector<float> &buffer : buffers) {
        if (buffer.empty())
            continue;
        if (std::optional<StreamResult> confirmed = take(buffer.data(), buffer.size(), moot))
            latest = std::move(confirmed);
    }
    if (std::optional<StreamResult> decoded = decodeDue(moot))
        latest = std::move(decoded);
    return latest;
}

std::optional<StreamResult> StreamingSession::tryDecode(bool confirmAll, const AbortCheck &moot)
{
    if (moot && moot())
        return std::nullopt;
    try {
        return decodeWindow(confirmAll, moot);
    } catch (const SdkAborted &) {
        return std::nullopt; // nothing changed: the audio waits in the window for the next decode
    }
}

std::optional<StreamResult> StreamingSession::take(const float *samples, size_t count, const AbortCheck &moot)
{
    const float level = rms(samples, count);
    m_loudest = std::max(m_loudest, level);
    const bool silent = level <= m_options.silenceThreshold * m_loudest || m_loudest == 0.0f;
    m_window.insert(m_window.end(), samples, samples + count);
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
        StreamResult result = decodeWindow(true);
        commitWindow();
        return result;
    }
    if (pauseEnds) {
        // A window is only started afresh once its words are settled; when the decode is moot
        // the window carries on and the next decode (or the end) settles it.
        std::optional<StreamResult> result = tryDecode(true, moot);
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
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

std::optional<StreamResult> StreamingSession::decodeDue(const AbortCheck &moot)
{
    switch (due()) {
    case Due::nothing:
        return std::nullopt;
    case Due::confirm:
        return tryDecode(true, moot);
    case Due::partial: {
        const double started = now();
        const double untilFull = double(m_options.maxWindow) - double(m_window.size()) / double(kSampleRate);
        const AbortCheck overtaken = [this, &moot, started, untilFull] {
            return (moot && moot()) || now() - started >= untilFull;
        };
        return tryDecode(false, overtaken);
    }
    }
    return std::nullopt;
}

StreamResult StreamingSession::finish()
{
    StreamResult result;
    // Nothing new since a decode that confirmed every word it heard: decoding again would only
    // say the same.
    const bool settled = m_newSinceDecode <= m_trailingSilence && m_confirmed.size() == m_previous.size()
        && !m_previous.empty();
    if (m_voiceInWindow && !m_window.empty() && !settled) {
        result = decodeWindow(true);
    } else {
        std::vector<std::string> all = m_confirmedBefore;
        all.insert(all.end(), m_confirmed.begin(), m_confirmed.end());
        result.confirmedText = join(all);
    }
    commitWindow();
    result.hypothesis.reset();
    return result;
}

StreamResult StreamingSession::decodeWindow(bool confirmAll, const AbortCheck &abort)
{
    const size_t newSinceDecode = std::exchange(m_newSinceDecode, 0);
    std::vector<std::string> current;
    const double costBefore = processorSeconds();
    try {
        current = words(m_decoder(m_window, confirmAll ? DecodePass::confirming : DecodePass::partial, abort));
    } catch (const SdkAborted &) {
        m_decodeCost += std::max(0.0, processorSeconds() - costBefore);
        m_newSinceDecode = newSinceDecode;
        throw;
    }
    m_decodeCost += std::max(0.0, processorSeconds() - costBefore);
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
        result.hypothesis = join(std::vector<std::string>(current.begin() + std::ptrdiff_t(m_confirmed.size()), current.end()));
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
