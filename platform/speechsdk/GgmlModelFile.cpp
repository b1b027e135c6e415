#include "platform/speechsdk/GgmlModelFile.h"

#include "ggml.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <filesystem>
#include <fstream>

namespace sonavra::speechsdk {

namespace {

constexpr uint32_t kGgmlMagic = 0x67676d6c;
constexpr int32_t kWhisperSmallestVocabulary = 51864;
constexpr int32_t kWhisperSmallestTextContext = 16;
constexpr int32_t kWhisperFftBins = 1 + 400 / 2;

struct Reader
{
    std::ifstream in;
    uint64_t size = 0;

    bool i32(int32_t &value) { return bool(in.read(reinterpret_cast<char *>(&value), sizeof value)); }
    bool bytes(char *out, int32_t count) { return bool(in.read(out, count)); }
    uint64_t position() { return uint64_t(in.tellg()); }
    // Moves over count bytes that must lie inside the file.
    bool skip(uint64_t count)
    {
        const uint64_t here = position();
        if (count > size - here)
            return false;
        in.seekg(std::streamoff(here + count));
        return bool(in);
    }
};

bool skipFloats(Reader &r, int64_t count)
{
    return count >= 0 && r.skip(uint64_t(count) * 4);
}

std::string checkVocabulary(Reader &r)
{
    int32_t n = 0;
    if (!r.i32(n) || n <= 0 || n > 1'000'000)
        return "bad vocabulary size";
    for (int32_t i = 0; i < n; ++i) {
        int32_t length = 0;
        if (!r.i32(length) || length < 0 || length > 4096 || !r.skip(uint64_t(length)))
            return "vocabulary cut short";
    }
    return {};
}

// The weight type of a file's ftype, without ggml's own conversion, which aborts the process
// on a value it does not know.
std::optional<ggml_type> weightType(int32_t ftype)
{
    if (ftype < 0)
        return std::nullopt;
    const int32_t base = ftype % GGML_QNT_VERSION_FACTOR;
    if (base < GGML_FTYPE_ALL_F32 || base == GGML_FTYPE_MOSTLY_Q4_1_SOME_F16 || base == 5 || base == 6
        || base > GGML_FTYPE_MOSTLY_Q2_0)
        return std::nullopt;
    const ggml_type type = ggml_ftype_to_ggml_type(ggml_ftype(base));
    if (ggml_type_size(type) == 0 || ggml_blck_size(type) <= 0)
        return std::nullopt;
    return type;
}

struct TensorHeader
{
    int32_t type = 0;
    std::string name;
    std::array<int64_t, 4> extents{1, 1, 1, 1};
    int64_t elements = 1;
};

// Reads one tensor's header and name; empty problem when it is well formed.
bool readTensorHeader(Reader &r, TensorHeader &t, std::string &problem)
{
    int32_t dims = 0, nameLength = 0;
    if (!r.i32(dims) || !r.i32(nameLength) || !r.i32(t.type)) {
        problem = "tensor header cut short";
        return false;
    }
    if (dims < 0 || dims > 4 || nameLength <= 0 || nameLength > 256 || t.type < 0 || t.type >= GGML_TYPE_COUNT
        || ggml_type_size(ggml_type(t.type)) == 0 || ggml_blck_size(ggml_type(t.type)) <= 0) {
        problem = "bad tensor header";
        return false;
    }
    // The loader counts elements in 32 bits: a larger tensor is no tensor of a real model.
    constexpr int64_t maxElements = std::numeric_limits<int32_t>::max();
    t.elements = 1;
    for (int32_t i = 0; i < dims; ++i) {
        int32_t extent = 0;
        if (!r.i32(extent) || extent <= 0 || extent > maxElements / t.elements) {
            problem = "bad tensor shape";
            return false;
        }
        t.extents[size_t(i)] = extent;
        t.elements *= extent;
    }
    t.name.resize(size_t(nameLength));
    if (!r.bytes(t.name.data(), nameLength)) {
        problem = "tensor data cut short";
        return false;
    }
    return true;
}

// Returns the number of tensors, or -1 with a reason. A tensor named in `shapes` must have
// those extents.
int64_t checkTensors(Reader &r, std::string &problem,
                     const std::map<std::string, std::array<int64_t, 4>> &shapes = {})
{
    int64_t count = 0;
    while (r.position() < r.size) {
        TensorHeader t;
        if (!readTensorHeader(r, t, problem))
            return -1;
        if (const auto it = shapes.find(t.name); it != shapes.end() && it->second != t.extents) {
            problem = "tensor shape does not match the hyper-parameters";
            return -1;
        }
        const int64_t block = ggml_blck_size(ggml_type(t.type));
        if (t.elements % block != 0) {
            problem = "bad tensor shape";
            return -1;
        }
        if (!r.skip(uint64_t(t.elements / block) * ggml_type_size(ggml_type(t.type)))) {
            problem = "tensor data cut short";
            return -1;
        }
        ++count;
    }
    return count;
}

struct ExpectedTensor
{
    std::array<int64_t, 4> extents;
    ggml_type type;
    bool seen = false;
};

// The tensors whisper.cpp's loader creates from the hyper-parameters, by name, with the
// extents (innermost first) and type it gives each.
std::map<std::string, ExpectedTensor> whisperTensors(int64_t vocab, int64_t audioCtx, int64_t state, int64_t mels,
                                                     int64_t textCtx, int32_t audioLayers, int32_t textLayers,
                                                     ggml_type wtype)
{
    const ggml_type f32 = GGML_TYPE_F32;
    const ggml_type vtype = wtype == GGML_TYPE_F32 ? GGML_TYPE_F32 : GGML_TYPE_F16;
    std::map<std::string, ExpectedTensor> t;
    auto add = [&t](const std::string &name, std::array<int64_t, 4> extents, ggml_type type) {
        t[name] = ExpectedTensor{extents, type};
    };
    auto block = [&](const std::string &prefix, const std::string &attn, bool mlp) {
        if (mlp) {
            add(prefix + "mlp_ln.weight", {state, 1, 1, 1}, f32);
            add(prefix + "mlp_ln.bias", {state, 1, 1, 1}, f32);
            add(prefix + "mlp.0.weight", {state, 4 * state, 1, 1}, wtype);
            add(prefix + "mlp.0.bias", {4 * state, 1, 1, 1}, f32);
            add(prefix + "mlp.2.weight", {4 * state, state, 1, 1}, wtype);
            add(prefix + "mlp.2.bias", {state, 1, 1, 1}, f32);
        }
        add(prefix + attn + "_ln.weight", {state, 1, 1, 1}, f32);
        add(prefix + attn + "_ln.bias", {state, 1, 1, 1}, f32);
        for (const char *part : {".query", ".key", ".value", ".out"})
            add(prefix + attn + part + ".weight", {state, state, 1, 1}, wtype);
        for (const char *part : {".query", ".value", ".out"})
            add(prefix + attn + part + ".bias", {state, 1, 1, 1}, f32);
    };
    add("encoder.positional_embedding", {state, audioCtx, 1, 1}, f32);
    add("encoder.conv1.weight", {3, mels, state, 1}, vtype);
    add("encoder.conv1.bias", {1, state, 1, 1}, f32);
    add("encoder.conv2.weight", {3, state, state, 1}, vtype);
    add("encoder.conv2.bias", {1, state, 1, 1}, f32);
    add("encoder.ln_post.weight", {state, 1, 1, 1}, f32);
    add("encoder.ln_post.bias", {state, 1, 1, 1}, f32);
    for (int32_t i = 0; i < audioLayers; ++i)
        block("encoder.blocks." + std::to_string(i) + ".", "attn", true);
    add("decoder.positional_embedding", {state, textCtx, 1, 1}, f32);
    add("decoder.token_embedding.weight", {state, vocab, 1, 1}, wtype);
    add("decoder.ln.weight", {state, 1, 1, 1}, f32);
    add("decoder.ln.bias", {state, 1, 1, 1}, f32);
    for (int32_t i = 0; i < textLayers; ++i) {
        const std::string prefix = "decoder.blocks." + std::to_string(i) + ".";
        block(prefix, "attn", true);
        block(prefix, "cross_attn", false);
    }
    return t;
}

// Holds the file's tensor table to the one the loader builds from the hyper-parameters: same
// names, same extents, and data of the size the loader reads for each.
std::string checkWhisperTensors(Reader &r, std::map<std::string, ExpectedTensor> expected)
{
    std::string problem;
    size_t found = 0;
    while (r.position() < r.size) {
        TensorHeader t;
        if (!readTensorHeader(r, t, problem))
            return problem;
        const auto it = expected.find(t.name);
        if (it == expected.end() || it->second.seen)
            return "unexpected tensor";
        ExpectedTensor &want = it->second;
        if (t.extents != want.extents)
            return "tensor shape does not match the hyper-parameters";
        const int64_t wantBlock = ggml_blck_size(want.type);
        const uint64_t wantBytes = uint64_t(t.elements / wantBlock) * ggml_type_size(want.type);
        if (uint64_t(t.elements) * ggml_type_size(ggml_type(t.type)) / uint64_t(wantBlock) != wantBytes)
            return "tensor type does not match the model's";
        if (!r.skip(wantBytes))
            return "tensor data cut short";
        want.seen = true;
        ++found;
    }
    if (found != expected.size())
        return "tensor table incomplete";
    return {};
}

std::string checkWhisper(Reader &r)
{
    int32_t h[11];
    for (int32_t &value : h)
        if (!r.i32(value))
            return "header cut short";
    const int32_t nVocab = h[0], audioCtx = h[1], audioState = h[2], audioHead = h[3], audioLayers = h[4],
                  textCtx = h[5], textState = h[6], textHead = h[7], textLayers = h[8], mels = h[9];
    const std::optional<ggml_type> wtype = weightType(h[10]);
    if (nVocab <= 0 || audioCtx <= 0 || audioState <= 0 || audioHead <= 0 || audioLayers <= 0 || audioLayers > 128
        || textCtx <= 0 || textState != audioState || textHead <= 0 || textLayers <= 0 || textLayers > 128
        || mels <= 0 || !wtype)
        return "bad hyper-parameters";
    // Rows of the weight type hold whole blocks, and the heads split the state evenly; ggml
    // aborts on either when the model is loaded or first run.
    if (audioState % ggml_blck_size(*wtype) != 0 || audioState % audioHead != 0 || textState % textHead != 0)
        return "bad hyper-parameters";
    // The loader places the special tokens and the timestamps after the text tokens (the last
    // timestamp is the 51,864th token); a smaller vocabulary has the decoder read past its rows.
    if (nVocab < kWhisperSmallestVocabulary)
        return "vocabulary too small for the special tokens";
    // The decoder's batch holds half the context of past text plus the start sequence, and
    // decodes for half the context less four tokens.
    if (textCtx < kWhisperSmallestTextContext)
        return "text context too small for the prompt";
    // Every tensor's element count must fit the loader's 32-bit count.
    constexpr int64_t maxElements = std::numeric_limits<int32_t>::max();
    const int64_t state = audioState;
    if (4 * state > maxElements / state || state * std::max<int64_t>({nVocab, audioCtx, textCtx, 3 * state}) > maxElements
        || int64_t(mels) * state > maxElements / 3)
        return "bad hyper-parameters";
    int32_t filterMels = 0, filterFft = 0;
    if (!r.i32(filterMels) || !r.i32(filterFft) || filterMels <= 0 || filterFft <= 0
        || !skipFloats(r, int64_t(filterMels) * filterFft))
        return "mel filters cut short";
    // The spectrogram is made with the file's filters and fed to a convolution shaped by n_mels,
    // over the bins of a 400-point transform.
    if (filterMels != mels || filterFft != kWhisperFftBins)
        return "mel filters do not match the hyper-parameters";
    if (std::string problem = checkVocabulary(r); !problem.empty())
        return problem;
    return checkWhisperTensors(r, whisperTensors(nVocab, audioCtx, state, mels, textCtx, audioLayers, textLayers, *wtype));
}

std::string checkParakeet(Reader &r)
{
    int32_t h[15];
    for (int32_t &value : h)
        if (!r.i32(value))
            return "header cut short";
    const int32_t nVocab = h[0], state = h[2], heads = h[3], layers = h[4], mels = h[5], fft = h[7],
                  subsampling = h[8], channels = h[9], tdtDurations = h[13];
    if (nVocab <= 0 || state <= 0 || heads <= 0 || layers <= 0 || mels <= 0 || tdtDurations < 0 || tdtDurations > 1024
        || !weightType(h[6]))
        return "bad hyper-parameters";
    // The pre-encoder's stride-2 convolutions shrink the mel axis by the subsampling factor:
    // anything but a whole number of steps gives the loader's projection a transposed shape.
    if (fft <= 0 || fft > 1 << 16 || subsampling < 2 || (subsampling & (subsampling - 1)) != 0 || channels <= 0
        || channels > 1 << 16 || mels % subsampling != 0 || state % heads != 0)
        return "bad hyper-parameters";
    int32_t filterMels = 0, filterBins = 0, window = 0;
    if (!r.i32(filterMels) || !r.i32(filterBins) || filterMels <= 0 || filterBins <= 0
        || !skipFloats(r, int64_t(filterMels) * filterBins))
        return "mel filters cut short";
    if (filterMels != mels || filterBins != 1 + fft / 2)
        return "mel filters do not match the hyper-parameters";
    if (!r.i32(window) || !skipFloats(r, window))
        return "window cut short";
    if (!r.skip(uint64_t(tdtDurations) * 4))
        return "durations cut short";
    if (std::string problem = checkVocabulary(r); !problem.empty())
        return problem;
    std::string problem;
    const std::map<std::string, std::array<int64_t, 4>> shapes{
        {"encoder.pre_encode.out.weight", {int64_t(mels / subsampling) * channels, state, 1, 1}},
    };
    const int64_t tensors = checkTensors(r, problem, shapes);
    if (tensors < 0)
        return problem;
    if (tensors == 0)
        return "no tensors";
    return {};
}

} // namespace

std::string ggmlStructureProblem(const std::string &path, GgmlFamily family)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return "no model file";
    Reader r;
    r.size = std::filesystem::file_size(path, error);
    if (error)
        return "unreadable";
    r.in.open(path, std::ios::binary);
    if (!r.in)
        return "unreadable";
    int32_t magic = 0;
    if (!r.i32(magic) || uint32_t(magic) != kGgmlMagic)
        return "not a GGML file";
    return family == GgmlFamily::whisper ? checkWhisper(r) : checkParakeet(r);
}

} // namespace sonavra::speechsdk
