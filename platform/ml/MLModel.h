#pragma once

#include "platform/ml/MultiArray.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sonavra::ml {

// Which processors a model may use. Only the CPU exists here: "CPU only" runs a model on one
// thread, the other choices let it spread over the machine's cores.
enum class ComputeUnits { cpuOnly = 0, cpuAndGPU = 1, all = 2, cpuAndNeuralEngine = 3 };

struct ModelConfiguration
{
    ComputeUnits computeUnits = ComputeUnits::all;
    std::string displayName; // names the model in errors
};

// One input or output of a model: its element type (none for types the arrays do not carry)
// and its shape, -1 for a dimension the model leaves open.
struct FeatureDescription
{
    std::string name;
    std::optional<DataType> dataType;
    std::vector<int64_t> shape;
};

using NamedArrays = std::vector<std::pair<std::string, MultiArray>>;

// A loaded model file. Not synchronised: one prediction at a time.
class MLModel
{
public:
    // Throws MLError(loadFailed) when the file is missing or not a model.
    static MLModel load(const std::string &path, const ModelConfiguration &configuration);
    // Writes the optimised form of `source` to `destination`, which load() opens without
    // optimising again. Throws MLError(compileFailed).
    static void compile(const std::string &source, const std::string &destination,
                        const ModelConfiguration &configuration);

    const std::vector<FeatureDescription> &inputs() const;
    const std::vector<FeatureDescription> &outputs() const;
    std::vector<std::string> inputNames() const;
    std::vector<std::string> outputNames() const;
    const FeatureDescription *input(const std::string &name) const;
    const FeatureDescription *output(const std::string &name) const;
    const std::string &displayName() const;

    // Runs the model on `inputs` (every input the model takes, by name). Outputs named in
    // `backings` are written straight into those arrays, which must have the output's type and
    // shape; the rest are returned in new arrays. The result holds every output, backed ones
    // included. Throws MLError(featureMismatch) for an unknown or missing name or a type the
    // model does not take, MLError(predictionFailed) for anything the runtime rejects.
    std::map<std::string, MultiArray> predict(const NamedArrays &inputs, const NamedArrays &backings = {}) const;

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

} // namespace sonavra::ml
