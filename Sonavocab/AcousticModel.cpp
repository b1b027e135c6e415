/*
 * Runs a phoneme network over audio of any length and reduces its frames to a stream of tokens
 * with start times. stream cuts the samples into overlapping windows, has inferWindow score each
 * one, and joins the frames after trimming half the overlap on either side of a seam. Repeated and
 * blank frames are collapsed only after joining, so a token that spans a seam is not counted
 * twice. Failure in one window empties the whole result.
 */
#include "Sonavocab/AcousticModel.h"

#include "platform/ml/MLError.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace sonavocab {

using sonavra::ml::DataType;
using sonavra::ml::MultiArray;

CoreMLWav2Vec2Model::CoreMLWav2Vec2Model(sonavra::ml::MLModel model, PhonemeVocab vocab)
    : model_(std::move(model)), vocab_(std::move(vocab))
{
    const auto inputs = model_.inputNames();
    const auto outputs = model_.outputNames();
    inputName_ = inputs.empty() ? "waveform" : inputs.front();
    outputName_ = outputs.empty() ? "logits" : outputs.front();
    // Size and pad id are read from the member, because the parameter has already been moved from.
    vocabSize_ = int64_t(vocab_.tokens().size());
    padID_ = vocab_.padID();
}

// The caller must keep 0 <= from <= to <= samples.size() and to - from <= inputSamples, as the
// copy below checks neither. A failed prediction or an output of unexpected form gives nullopt.
std::optional<CoreMLWav2Vec2Model::Window> CoreMLWav2Vec2Model::inferWindow(const std::vector<float>& samples,
                                                                            int64_t from, int64_t to,
                                                                            bool withPosteriors) const
{
    std::map<std::string, MultiArray> outputs;
    try {
        MultiArray input({1, inputSamples}, DataType::float32);
        std::copy(samples.begin() + from, samples.begin() + to, input.typed<float>());
        // The runtime's model is not synchronised; one prediction at a time.
        static std::mutex predicting;
        // The mutex is static and so shared by every instance in the process. It is released at
        // the end of the try block, before the output is decoded.
        std::lock_guard guard(predicting);
        outputs = model_.predict({{inputName_, input}});
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const auto found = outputs.find(outputName_);
    if (found == outputs.end())
        return std::nullopt;
    const MultiArray& logits = found->second;
    const std::vector<int64_t>& shape = logits.shape();
    if (shape.size() < 2 || logits.dataType() == DataType::int32 || logits.dataType() == DataType::int64)
        return std::nullopt;
    const std::vector<int64_t> strides = logits.strides();
    // Frames are the second last axis and tokens the last; on axes before those, only index 0 is
    // read.
    const int64_t frameAxis = int64_t(shape.size()) - 2;
    int64_t T = shape[size_t(frameAxis)];
    const int64_t tokens = shape.back();
    if (tokens < vocabSize_)
        return std::nullopt; // outside the contract: never read past the output
    // A short window fills only part of the input, so only the matching share of frames is kept,
    // and at least one if there are any: 60000 of 120000 samples with 374 frames keeps 187.
    if (to - from < inputSamples)
        T = std::min(T, std::max<int64_t>(1, int64_t(double(to - from) / double(inputSamples) * double(T))));
    const std::vector<float> values = logits.floats();
    Window window;
    window.frameIds.reserve(size_t(std::max<int64_t>(T, 0)));
    if (withPosteriors)
        window.logProbs.resize(size_t(std::max<int64_t>(T, 0) * vocabSize_));
    std::vector<float> row(static_cast<size_t>(vocabSize_));
    for (int64_t f = 0; f < T; ++f) {
        float best = -std::numeric_limits<float>::max();
        int64_t bestId = 0;
        for (int64_t k = 0; k < vocabSize_; ++k) {
            // Offsets come from the strides, not the shape, so padded rows are read correctly.
            // Tokens beyond the vocabulary's size are ignored.
            const float v = values[size_t(f * strides[size_t(frameAxis)] + k * strides.back())];
            row[size_t(k)] = v;
            if (v > best) {
                best = v;
                bestId = k;
            }
        }
        window.frameIds.push_back(bestId);
        if (withPosteriors) {
            // This is a log-softmax. Subtracting the best score first keeps the exponentials at 1
            // or below: two scores of 1000 sum to 2 and each gives about -0.69, where exp(1000)
            // would overflow a float.
            float sum = 0;
            for (int64_t k = 0; k < vocabSize_; ++k)
                sum += std::exp(row[size_t(k)] - best);
            const float lse = best + std::log(sum);
            for (int64_t k = 0; k < vocabSize_; ++k)
                window.logProbs[size_t(f * vocabSize_ + k)] = row[size_t(k)] - lse;
        }
    }
    return window;
}

TokenStream CoreMLWav2Vec2Model::stream(const std::vector<float>& samples, bool withPosteriors,
                                        std::optional<int64_t> overlap) const
{
    const int64_t count = int64_t(samples.size());
    if (count == 0)
        return {};
    const int64_t o = overlap.value_or(configuredOverlap);
    // An overlap of a whole window or more would never advance.
    if (o < 0 || o >= inputSamples)
        return {};
    // With the default overlap of 6000 the step is 114000, so 200000 samples are read as 0 to
    // 120000 and 114000 to 200000.
    const int64_t step = inputSamples - o;

    std::vector<int64_t> frameIds;
    std::vector<float> logProbs;
    for (int64_t e = 0;;) {
        const int64_t end = std::min(count, e + inputSamples);
        const std::optional<Window> window = inferWindow(samples, e, end, withPosteriors);
        if (!window)
            return {};
        const int64_t T = int64_t(window->frameIds.size());
        const int64_t L = end - e;
        // Half the overlap, counted in frames: 374 / 120000 * 6000 * 0.5 = 9.35, so 9 frames go.
        // The first window keeps its start and the last one its end, as no neighbour covers them.
        const int64_t drop = int64_t(double(T) / double(L) * double(o) * 0.5);
        const bool reachesEnd = e + inputSamples >= count;
        const int64_t first = e == 0 ? 0 : std::min(drop, T);
        const int64_t last = reachesEnd ? T : std::max(first, T - drop);
        for (int64_t f = first; f < last; ++f) {
            frameIds.push_back(window->frameIds[size_t(f)]);
            if (withPosteriors) {
                const auto begin = window->logProbs.begin() + f * vocabSize_;
                logProbs.insert(logProbs.end(), begin, begin + vocabSize_);
            }
        }
        if (reachesEnd)
            break;
        e += step;
        if (e >= count)
            break;
    }

    TokenStream result;
    int64_t previous = -1;
    std::vector<size_t> starts;
    for (size_t i = 0; i < frameIds.size(); ++i) {
        const int64_t x = frameIds[i];
        if (x == previous)
            continue;
        // A blank also updates previous, so a token repeated across a blank counts twice: a, a,
        // blank, a gives a, a. The initial -1 matches no id, so the first frame is always new.
        previous = x;
        if (x != padID_) {
            result.ids.push_back(x);
            starts.push_back(i);
        }
    }
    if (frameIds.empty())
        return result;
    // The duration is spread evenly over the frames kept, so times follow the joined frames and
    // not the windows: 7.5 s over 374 frames is about 0.02 s each. The return above avoids
    // dividing by zero.
    const double secondsPerFrame = (double(count) / 16000.0) / double(frameIds.size());
    for (size_t i : starts)
        result.times.push_back(double(i) * secondsPerFrame);
    if (withPosteriors)
        result.frames = FramePosteriors::fromFloats(logProbs, vocabSize_, secondsPerFrame);
    return result;
}

} // namespace sonavocab
