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
    // Skips up to this long go through the stream's buffer: a seek empties it, and the
    // vocabulary alone is some fifty thousand short skips.
    static constexpr uint64_t kBufferedSkip = 64 * 1024;

    std::ifstream in;
    uint64_t size = 0;
    uint64_t at = 0; // kept here: asking the stream for its position costs a system call

    bool i32(int32_t &value) { return bytes(reinterpret_cast<char *>(&value), sizeof value); }
    bool bytes(char *out, int32_t count)
    {
        if (!in.read(out, count))
            return false;
        at += uint64_t(count);
        return true;
    }
    uint64_t position() const { return at; }
    // Moves over count bytes that must lie inside the file.
    bool skip(uint64_t count)
    {
        if (count > size - at)
            return false;
        if (count <= kBufferedSkip)
            in.ignore(std::streamsize(count));
        else
            in.seekg(std::streamoff(at + count));
        at += count;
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
std::string checkTensorTable(Reader &r, std::map<std::string, ExpectedTensor> expected)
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
        || textCtx <= 0 || textState != audioState || textHead <= 0 || textLayers <= 0 || textLayers > 128 || mels <= 0
        || !wtype)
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
    if (4 * state > maxElements / state
        || state * std::max<int64_t>({nVocab, audioCtx, textCtx, 3 * state}) > maxElements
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
    return checkTensorTable(r, whisperTensors(nVocab, audioCtx, state, mels, textCtx, audioLayers, textLayers, *wtype));
}

struct ParakeetShape
{
    int64_t vocab, state, heads, mels, subsampling, channels, convKernel, predDim;
    int32_t layers, predLayers, durations;
    ggml_type wtype;
};

// The tensors whisper.cpp's Parakeet loader creates from the hyper-parameters, by name, with
// the extents (innermost first) and type it gives each.
std::map<std::string, ExpectedTensor> parakeetTensors(const ParakeetShape &p)
{
    const ggml_type f32 = GGML_TYPE_F32;
    const int64_t state = p.state;
    // The prediction and joint networks stay in 32-bit floats when their width is no whole
    // number of the weight type's blocks.
    const int64_t block = ggml_blck_size(p.wtype);
    const ggml_type predType = block > 1 && p.predDim % block != 0 ? f32 : p.wtype;
    std::map<std::string, ExpectedTensor> t;
    auto add = [&t](const std::string &name, std::array<int64_t, 4> extents, ggml_type type) {
        t[name] = ExpectedTensor{extents, type};
    };
    const int64_t ch = p.channels;
    add("encoder.pre_encode.out.weight", {(p.mels / p.subsampling) * ch, state, 1, 1}, p.wtype);
    add("encoder.pre_encode.out.bias", {state, 1, 1, 1}, f32);
    for (const char *conv : {"0", "2", "5"})
        add(std::string("encoder.pre_encode.conv.") + conv + ".weight", {3, 3, 1, ch}, f32);
    for (const char *conv : {"3", "6"})
        add(std::string("encoder.pre_encode.conv.") + conv + ".weight", {1, 1, ch, ch}, f32);
    for (const char *conv : {"0", "2", "3", "5", "6"})
        add(std::string("encoder.pre_encode.conv.") + conv + ".bias", {1, 1, ch, 1}, f32);
    for (int32_t i = 0; i < p.layers; ++i) {
        const std::string l = "encoder.layers." + std::to_string(i) + ".";
        for (const char *norm :
             {"norm_feed_forward1", "norm_conv", "norm_self_att", "norm_feed_forward2", "norm_out"}) {
            add(l + norm + ".weight", {state, 1, 1, 1}, f32);
            add(l + norm + ".bias", {state, 1, 1, 1}, f32);
        }
        for (const char *ff : {"feed_forward1", "feed_forward2"}) {
            add(l + ff + ".linear1.weight", {state, 4 * state, 1, 1}, p.wtype);
            add(l + ff + ".linear2.weight", {4 * state, state, 1, 1}, p.wtype);
        }
        add(l + "conv.pointwise_conv1.weight", {state, 2 * state, 1, 1}, p.wtype);
        add(l + "conv.depthwise_conv.weight", {p.convKernel, state, 1, 1}, f32);
        for (const char *bn : {"weight", "bias", "running_mean", "running_var"})
            add(l + "conv.batch_norm." + bn, {state, 1, 1, 1}, f32);
        add(l + "conv.batch_norm.num_batches_tracked", {1, 1, 1, 1}, GGML_TYPE_I32);
        add(l + "conv.pointwise_conv2.weight", {state, state, 1, 1}, p.wtype);
        add(l + "self_attn.pos_bias_u", {state / p.heads, p.heads, 1, 1}, f32);
        add(l + "self_attn.pos_bias_v", {state / p.heads, p.heads, 1, 1}, f32);
        for (const char *proj : {"linear_q", "linear_k", "linear_v", "linear_out", "linear_pos"})
            add(l + "self_attn." + proj + ".weight", {state, state, 1, 1}, p.wtype);
    }
    const int64_t hidden = p.predDim;
    add("decoder.prediction.embed.weight", {hidden, p.vocab + 1, 1, 1}, predType);
    for (int32_t i = 0; i < p.predLayers; ++i) {
        const std::string n = std::to_string(i);
        add("decoder.prediction.dec_rnn.lstm.weight_ih_l" + n, {hidden, 4 * hidden, 1, 1}, predType);
        add("decoder.prediction.dec_rnn.lstm.weight_hh_l" + n, {hidden, 4 * hidden, 1, 1}, predType);
        add("decoder.prediction.dec_rnn.lstm.bias_h_l" + n, {4 * hidden, 1, 1, 1}, f32);
    }
    const int64_t jointOut = p.vocab + p.durations + 1;
    add("joint.pred.weight", {hidden, hidden, 1, 1}, predType);
    add("joint.pred.bias", {hidden, 1, 1, 1}, f32);
    add("joint.enc.weight", {state, hidden, 1, 1}, p.wtype);
    add("joint.enc.bias", {hidden, 1, 1, 1}, f32);
    add("joint.joint_net.2.weight", {hidden, jointOut, 1, 1}, predType);
    add("joint.joint_net.2.bias", {jointOut, 1, 1, 1}, f32);
    return t;
}

std::string checkParakeet(Reader &r)
{
    int32_t h[15];
    for (int32_t &value : h)
        if (!r.i32(value))
            return "header cut short";
    const int32_t nVocab = h[0], state = h[2], heads = h[3], layers = h[4], mels = h[5], fft = h[7], subsampling = h[8],
                  channels = h[9], convKernel = h[10], predDim = h[11], predLayers = h[12], tdtDurations = h[13];
    const std::optional<ggml_type> wtype = weightType(h[6]);
    if (nVocab <= 0 || state <= 0 || heads <= 0 || layers <= 0 || layers > 128 || mels <= 0 || tdtDurations < 0
        || tdtDurations > 1024 || !wtype)
        return "bad hyper-parameters";
    // The pre-encoder's stride-2 convolutions shrink the mel axis by the subsampling factor:
    // anything but a whole number of steps gives the loader's projection a transposed shape.
    if (fft <= 0 || fft > 1 << 16 || subsampling < 2 || (subsampling & (subsampling - 1)) != 0 || channels <= 0
        || channels > 1 << 16 || mels % subsampling != 0 || state % heads != 0)
        return "bad hyper-parameters";
    if (convKernel <= 0 || convKernel > 1 << 10 || predDim <= 0 || predLayers <= 0 || predLayers > 128)
        return "bad hyper-parameters";
    // Every tensor's element count must fit the loader's 32-bit count.
    constexpr int64_t maxElements = std::numeric_limits<int32_t>::max();
    const int64_t widest = std::max<int64_t>({4 * int64_t(state), int64_t(predDim) * 4,
                                              int64_t(nVocab) + tdtDurations + 1,
                                              (int64_t(mels) / subsampling) * channels, int64_t(channels)});
    if (widest > maxElements / std::max<int64_t>(state, predDim))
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
    return checkTensorTable(r,
                            parakeetTensors(ParakeetShape{nVocab, state, heads, mels, subsampling, channels, convKernel,
                                                          predDim, layers, predLayers, tdtDurations, *wtype}));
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
