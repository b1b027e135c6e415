/*
 * Loads ONNX models with ONNX Runtime and runs them on MultiArrays. load() opens a session and
 * stores descriptions of its inputs and outputs; predict() checks the caller's arrays against
 * these, wraps their memory as tensors without copying, and runs the session. Results come back in
 * the caller's backings or in arrays that keep the runtime's own tensors alive. compile() creates
 * a session only for the optimised file written along the way. Copies of a model share one Impl,
 * and the sessions share one process-wide environment.
 */
#include "platform/ml/MLModel.h"

#include "platform/ml/MLError.h"

#include <onnxruntime_cxx_api.h>

#include <filesystem>

namespace sonavra::ml {

namespace {

// Lives until the process ends: sessions held by other process-lifetime objects may be
// released after every static destructor has run, and they need the environment then.
Ort::Env &environment()
{
    // Only the pointer is static, so no destructor runs for the environment at exit. The language
    // makes this first initialisation thread-safe.
    static Ort::Env *env = new Ort::Env(ORT_LOGGING_LEVEL_ERROR, "sonavra");
    return *env;
}

// Other element types give none. A model with such an input still loads, but check() refuses the
// input when predict() is called.
std::optional<DataType> dataTypeOf(ONNXTensorElementDataType type)
{
    switch (type) {
    case ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT16:
        return DataType::float16;
    case ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT:
        return DataType::float32;
    case ONNX_TENSOR_ELEMENT_DATA_TYPE_INT32:
        return DataType::int32;
    case ONNX_TENSOR_ELEMENT_DATA_TYPE_INT64:
        return DataType::int64;
    default:
        return std::nullopt;
    }
}

ONNXTensorElementDataType onnxType(DataType type)
{
    switch (type) {
    case DataType::float16:
        return ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT16;
    case DataType::float32:
        return ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT;
    case DataType::int32:
        return ONNX_TENSOR_ELEMENT_DATA_TYPE_INT32;
    case DataType::int64:
        return ONNX_TENSOR_ELEMENT_DATA_TYPE_INT64;
    }
    // Reached only by a value outside the enum. With no default label above, a compiler can warn
    // when a new DataType is not handled.
    return ONNX_TENSOR_ELEMENT_DATA_TYPE_UNDEFINED;
}

std::string typeName(DataType type)
{
    switch (type) {
    case DataType::float16:
        return "float16";
    case DataType::float32:
        return "float32";
    case DataType::int32:
        return "int32";
    case DataType::int64:
        return "int64";
    }
    return "?";
}

// Formats a shape for error messages: {1, -1, 80} becomes "[1, -1, 80]", where -1 is an open
// dimension.
std::string shapeText(const std::vector<int64_t> &shape)
{
    std::string text = "[";
    for (size_t i = 0; i < shape.size(); ++i)
        text += (i ? ", " : "") + std::to_string(shape[i]);
    return text + "]";
}

Ort::SessionOptions sessionOptions(const ModelConfiguration &configuration, GraphOptimizationLevel level)
{
    Ort::SessionOptions options;
    options.SetGraphOptimizationLevel(level);
    // Operators run one after another, so one inter-op thread is enough; any parallel work happens
    // inside an operator, on the intra-op threads set below.
    options.SetExecutionMode(ORT_SEQUENTIAL);
    options.SetInterOpNumThreads(1);
    // 0 lets the runtime use one thread per physical core.
    options.SetIntraOpNumThreads(configuration.computeUnits == ComputeUnits::cpuOnly ? 1 : 0);
    options.SetLogId(configuration.displayName.empty() ? "model" : configuration.displayName.c_str());
    return options;
}

std::vector<FeatureDescription> describe(Ort::Session &session, bool inputs)
{
    Ort::AllocatorWithDefaultOptions allocator;
    const size_t count = inputs ? session.GetInputCount() : session.GetOutputCount();
    std::vector<FeatureDescription> result;
    for (size_t i = 0; i < count; ++i) {
        FeatureDescription d;
        // The runtime returns the name in a buffer that is freed at the end of this statement, so
        // it has to be copied into the string here.
        d.name =
            (inputs ? session.GetInputNameAllocated(i, allocator) : session.GetOutputNameAllocated(i, allocator)).get();
        Ort::TypeInfo info = inputs ? session.GetInputTypeInfo(i) : session.GetOutputTypeInfo(i);
        // A feature that is not a tensor, such as a sequence or map, keeps an empty type and
        // shape. It is still listed, so positions here match the runtime's own numbering.
        if (info.GetONNXType() == ONNX_TYPE_TENSOR) {
            auto tensor = info.GetTensorTypeAndShapeInfo();
            d.dataType = dataTypeOf(tensor.GetElementType());
            d.shape = tensor.GetShape();
        }
        result.push_back(std::move(d));
    }
    return result;
}

} // namespace

// Holds the ONNX Runtime objects, which keeps that library's headers out of MLModel.h. The
// descriptions are read once at load time and then serve both the accessors and the checks in
// predict().
struct MLModel::Impl
{
    std::string displayName;
    std::unique_ptr<Ort::Session> session;
    std::vector<FeatureDescription> inputs;
    std::vector<FeatureDescription> outputs;
    // Tells the runtime that the wrapped arrays lie in ordinary CPU memory; predict() passes it
    // along with each array it wraps.
    Ort::MemoryInfo memory = Ort::MemoryInfo::CreateCpu(OrtArenaAllocator, OrtMemTypeDefault);
};

MLModel MLModel::load(const std::string &path, const ModelConfiguration &configuration)
{
    if (!std::filesystem::is_regular_file(path))
        throw MLError(MLError::Kind::loadFailed, "no model file at " + path);
    auto impl = std::make_shared<Impl>();
    impl->displayName = configuration.displayName;
    try {
        auto options = sessionOptions(configuration, GraphOptimizationLevel::ORT_ENABLE_ALL);
        impl->session = std::make_unique<Ort::Session>(environment(), path.c_str(), options);
        impl->inputs = describe(*impl->session, true);
        impl->outputs = describe(*impl->session, false);
    } catch (const Ort::Exception &e) {
        throw MLError(MLError::Kind::loadFailed, "cannot load " + configuration.displayName + " model: " + e.what());
    }
    // The model receives its Impl only after the session and both descriptions are complete, so a
    // failed load never yields a half-filled model.
    MLModel model;
    model.m_impl = std::move(impl);
    return model;
}

void MLModel::compile(const std::string &source, const std::string &destination,
                      const ModelConfiguration &configuration)
{
    if (!std::filesystem::is_regular_file(source))
        throw MLError(MLError::Kind::compileFailed, "no model file at " + source);
    try {
        // Extended rather than all: the saved form must not depend on this machine's layout
        // choices, which the load applies again anyway.
        auto options = sessionOptions(configuration, GraphOptimizationLevel::ORT_ENABLE_EXTENDED);
        // The runtime writes this file while the session is being constructed, so the path must be
        // set first and the session never has to run.
        options.SetOptimizedModelFilePath(destination.c_str());
        Ort::Session session(environment(), source.c_str(), options);
    } catch (const Ort::Exception &e) {
        throw MLError(MLError::Kind::compileFailed,
                      "cannot compile " + configuration.displayName + " model: " + e.what());
    }
    if (!std::filesystem::is_regular_file(destination))
        throw MLError(MLError::Kind::compileFailed, "compiling " + configuration.displayName + " wrote nothing");
}

// The accessors dereference m_impl unchecked, so they need a model that came from load().
// References they return stay valid while some copy of that model lives.
const std::vector<FeatureDescription> &MLModel::inputs() const
{
    return m_impl->inputs;
}
const std::vector<FeatureDescription> &MLModel::outputs() const
{
    return m_impl->outputs;
}
const std::string &MLModel::displayName() const
{
    return m_impl->displayName;
}

std::vector<std::string> MLModel::inputNames() const
{
    std::vector<std::string> names;
    for (const auto &d : m_impl->inputs)
        names.push_back(d.name);
    return names;
}

std::vector<std::string> MLModel::outputNames() const
{
    std::vector<std::string> names;
    for (const auto &d : m_impl->outputs)
        names.push_back(d.name);
    return names;
}

// Returns null for an unknown name. The pointer leads into the list itself, so for a model it is
// good as long as the Impl.
static const FeatureDescription *find(const std::vector<FeatureDescription> &list, const std::string &name)
{
    for (const auto &d : list)
        if (d.name == name)
            return &d;
    return nullptr;
}

const FeatureDescription *MLModel::input(const std::string &name) const
{
    return find(m_impl->inputs, name);
}
const FeatureDescription *MLModel::output(const std::string &name) const
{
    return find(m_impl->outputs, name);
}

namespace {

// The runtime checks shapes too, but a mismatch is reported here with the feature's name.
void check(const std::string &model, const char *role, const FeatureDescription &d, const MultiArray &array)
{
    // Must come first, because the comparison below dereferences the optional type.
    if (!d.dataType)
        throw MLError(MLError::Kind::featureMismatch,
                      model + " " + role + " " + d.name + " has an element type the arrays do not carry");
    if (*d.dataType != array.dataType())
        throw MLError(MLError::Kind::featureMismatch, model + " " + role + " " + d.name + " takes "
                                                          + typeName(*d.dataType) + ", not "
                                                          + typeName(array.dataType()));
    // The ranks must agree before dimensions are compared, which also keeps the index within both
    // shapes. A negative model dimension accepts any size: [-1, 80] takes {3, 80}, but neither {3,
    // 64} nor {80}.
    bool matches = d.shape.size() == array.shape().size();
    for (size_t i = 0; matches && i < d.shape.size(); ++i)
        matches = d.shape[i] < 0 || d.shape[i] == array.shape()[i];
    if (!matches)
        throw MLError(MLError::Kind::featureMismatch, model + " " + role + " " + d.name + " has shape "
                                                          + shapeText(d.shape) + ", not " + shapeText(array.shape()));
}

} // namespace

std::map<std::string, MultiArray> MLModel::predict(const NamedArrays &inputs, const NamedArrays &backings) const
{
    Impl &impl = *m_impl;
    std::vector<const char *> inNames;
    std::vector<Ort::Value> inValues;
    // Goes through the model's inputs rather than the caller's, so names and values line up in the
    // model's order and a missing input is noticed. If the caller gives a name twice, the last
    // array wins.
    for (const auto &d : impl.inputs) {
        const MultiArray *array = nullptr;
        for (const auto &[name, a] : inputs)
            if (name == d.name)
                array = &a;
        if (!array)
            throw MLError(MLError::Kind::featureMismatch, impl.displayName + " input " + d.name + " was not given");
        check(impl.displayName, "input", d, *array);
        inNames.push_back(d.name.c_str());
        // The tensor refers to the array's own memory, which must therefore stay alive until Run()
        // returns; the caller's list holds it that long.
        inValues.push_back(Ort::Value::CreateTensor(impl.memory, array->data(), array->byteCount(),
                                                    array->shape().data(), array->shape().size(),
                                                    onnxType(array->dataType())));
    }
    // The loop above finds inputs that are missing; this one finds names the model does not have.
    for (const auto &[name, a] : inputs)
        if (!find(impl.inputs, name))
            throw MLError(MLError::Kind::featureMismatch, impl.displayName + " has no input " + name);

    std::vector<const char *> outNames;
    std::vector<Ort::Value> outValues;
    // Runs parallel to outNames and outValues, with null where the caller gave no backing. The
    // result loop relies on the shared index.
    std::vector<const MultiArray *> outBackings;
    for (const auto &d : impl.outputs) {
        const MultiArray *backing = nullptr;
        for (const auto &[name, a] : backings)
            if (name == d.name)
                backing = &a;
        outNames.push_back(d.name.c_str());
        if (backing) {
            check(impl.displayName, "output", d, *backing);
            outValues.push_back(Ort::Value::CreateTensor(impl.memory, backing->data(), backing->byteCount(),
                                                         backing->shape().data(), backing->shape().size(),
                                                         onnxType(backing->dataType())));
        } else {
            // An empty value makes the runtime allocate this output itself, which also works when
            // open dimensions leave its size unknown until the run.
            outValues.emplace_back(nullptr);
        }
        outBackings.push_back(backing);
    }
    for (const auto &[name, a] : backings)
        if (!find(impl.outputs, name))
            throw MLError(MLError::Kind::featureMismatch, impl.displayName + " has no output " + name);

    try {
        // Requests all outputs in the model's order. Those with a backing are written in place
        // through the tensors prepared above.
        impl.session->Run(Ort::RunOptions{nullptr}, inNames.data(), inValues.data(), inValues.size(), outNames.data(),
                          outValues.data(), outValues.size());
    } catch (const Ort::Exception &e) {
        throw MLError(MLError::Kind::predictionFailed, impl.displayName + " prediction failed: " + e.what());
    }

    std::map<std::string, MultiArray> result;
    for (size_t i = 0; i < outValues.size(); ++i) {
        const std::string &name = impl.outputs[i].name;
        if (outBackings[i]) {
            // Shares storage with the caller's backing, so no elements are copied.
            result.emplace(name, *outBackings[i]);
            continue;
        }
        Ort::Value &value = outValues[i];
        // An output that was not produced, or is not a tensor, is left out of the result.
        if (!value || !value.IsTensor())
            continue;
        auto info = value.GetTensorTypeAndShapeInfo();
        auto type = dataTypeOf(info.GetElementType());
        if (!type)
            continue; // not an array we can hand out, as if the output were absent
        // The tensor moves into a shared owner that the returned array holds, so its buffer is
        // released with the last copy of that array. The type and shape were read before the move
        // because it leaves value empty.
        auto owner = std::make_shared<Ort::Value>(std::move(value));
        void *data = owner->GetTensorMutableData<void>();
        // Uses the shape the run actually produced, in which open dimensions have their real
        // sizes.
        result.emplace(name, MultiArray::wrapping(owner, data, info.GetShape(), *type));
    }
    return result;
}

} // namespace sonavra::ml
