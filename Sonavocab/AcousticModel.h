#pragma once
// The phoneme acoustic model: a CTC network that turns 16 kHz mono audio into the phoneme
// tokens spoken, with their times and, on request, every frame's log-probabilities.

#include "Sonavocab/PhonemeVocab.h"
#include "Sonavocab/Streams.h"
#include "platform/ml/MLModel.h"

#include <map>
#include <optional>
#include <vector>

namespace sonavocab {

class PhonemeAcousticModel
{
public:
    virtual ~PhonemeAcousticModel() = default;
    virtual int64_t padID() const = 0;
    // Never fails: a failed inference, or an overlap outside 0 … one window, gives the empty stream.
    virtual TokenStream stream(const std::vector<float>& samples, bool withPosteriors,
                               std::optional<int64_t> overlap = std::nullopt) const = 0;
};

class CoreMLWav2Vec2Model : public PhonemeAcousticModel
{
public:
    static constexpr int64_t inputSamples = 120000; // 7.5 s at 16 kHz
    static constexpr int64_t configuredOverlap = 6000;

    struct Window
    {
        std::vector<int64_t> frameIds;
        std::vector<float> logProbs; // frame-major; empty without posteriors
    };

    // The model's input and output names come from its description ("waveform" and "logits"
    // when it lists none).
    CoreMLWav2Vec2Model(sonavra::ml::MLModel model, PhonemeVocab vocab);

    int64_t padID() const override { return padID_; }
    int64_t vocabSize() const { return vocabSize_; }
    const PhonemeVocab& phonemeVocab() const { return vocab_; }
    const std::string& inputName() const { return inputName_; }
    const std::string& outputName() const { return outputName_; }

    TokenStream stream(const std::vector<float>& samples, bool withPosteriors,
                       std::optional<int64_t> overlap = std::nullopt) const override;
    std::optional<Window> inferWindow(const std::vector<float>& samples, int64_t from, int64_t to,
                                      bool withPosteriors) const;

private:
    sonavra::ml::MLModel model_;
    std::string inputName_;
    std::string outputName_;
    PhonemeVocab vocab_;
    int64_t vocabSize_ = 0;
    int64_t padID_ = 0;
};

} // namespace sonavocab
