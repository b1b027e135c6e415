#include "platform/speechsdk/GgmlModelFile.h"

#include "ggml.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace sonavra::speechsdk {

namespace {

constexpr uint32_t kGgmlMagic = 0x67676d6c;

struct Reader
{
    std::ifstream in;
    uint64_t size = 0;

    bool i32(int32_t &value) { return bool(in.read(reinterpret_cast<char *>(&value), sizeof value)); }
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

// Returns the number of tensors, or -1 with a reason.
int64_t checkTensors(Reader &r, std::string &problem)
{
    int64_t count = 0;
    while (r.position() < r.size) {
        int32_t dims = 0, nameLength = 0, type = 0;
        if (!r.i32(dims) || !r.i32(nameLength) || !r.i32(type)) {
            problem = "tensor header cut short";
            return -1;
        }
        if (dims < 0 || dims > 4 || nameLength <= 0 || nameLength > 256 || type < 0 || type >= GGML_TYPE_COUNT
            || ggml_type_size(ggml_type(type)) == 0) {
            problem = "bad tensor header";
            return -1;
        }
        int64_t elements = 1;
        for (int32_t i = 0; i < dims; ++i) {
            int32_t extent = 0;
            if (!r.i32(extent) || extent <= 0) {
                problem = "bad tensor shape";
                return -1;
            }
            elements *= extent;
            if (elements > (int64_t(1) << 40)) {
                problem = "bad tensor shape";
                return -1;
            }
        }
        const int64_t block = ggml_blck_size(ggml_type(type));
        if (block <= 0 || elements % block != 0) {
            problem = "bad tensor shape";
            return -1;
        }
        const uint64_t bytes = uint64_t(elements / block) * ggml_type_size(ggml_type(type));
        if (!r.skip(uint64_t(nameLength)) || !r.skip(bytes)) {
            problem = "tensor data cut short";
            return -1;
        }
        ++count;
    }
    return count;
}

std::string checkWhisper(Reader &r)
{
    int32_t h[11];
    for (int32_t &value : h)
        if (!r.i32(value))
            return "header cut short";
    const int32_t nVocab = h[0], audioCtx = h[1], audioState = h[2], audioHead = h[3], audioLayers = h[4],
                  textCtx = h[5], textState = h[6], textHead = h[7], textLayers = h[8], mels = h[9];
    if (nVocab <= 0 || audioCtx <= 0 || audioState <= 0 || audioHead <= 0 || audioLayers <= 0 || audioLayers > 128
        || textCtx <= 0 || textState != audioState || textHead <= 0 || textLayers <= 0 || textLayers > 128
        || mels <= 0 || ggml_ftype_to_ggml_type(ggml_ftype(h[10] % GGML_QNT_VERSION_FACTOR)) == GGML_TYPE_COUNT)
        return "bad hyper-parameters";
    int32_t filterMels = 0, filterFft = 0;
    if (!r.i32(filterMels) || !r.i32(filterFft) || filterMels <= 0 || filterFft <= 0
        || !skipFloats(r, int64_t(filterMels) * filterFft))
        return "mel filters cut short";
    if (std::string problem = checkVocabulary(r); !problem.empty())
        return problem;
    std::string problem;
    const int64_t tensors = checkTensors(r, problem);
    if (tensors < 0)
        return problem;
    const int64_t expected = 11 + 15 * int64_t(audioLayers) + 24 * int64_t(textLayers);
    if (tensors != expected)
        return "tensor table incomplete";
    return {};
}

std::string checkParakeet(Reader &r)
{
    int32_t h[15];
    for (int32_t &value : h)
        if (!r.i32(value))
            return "header cut short";
    const int32_t nVocab = h[0], state = h[2], layers = h[4], mels = h[5], tdtDurations = h[13];
    if (nVocab <= 0 || state <= 0 || layers <= 0 || mels <= 0 || tdtDurations < 0 || tdtDurations > 1024
        || ggml_ftype_to_ggml_type(ggml_ftype(h[6] % GGML_QNT_VERSION_FACTOR)) == GGML_TYPE_COUNT)
        return "bad hyper-parameters";
    int32_t filterMels = 0, filterBins = 0, window = 0;
    if (!r.i32(filterMels) || !r.i32(filterBins) || filterMels <= 0 || filterBins <= 0
        || !skipFloats(r, int64_t(filterMels) * filterBins))
        return "mel filters cut short";
    if (!r.i32(window) || !skipFloats(r, window))
        return "window cut short";
    if (!r.skip(uint64_t(tdtDurations) * 4))
        return "durations cut short";
    if (std::string problem = checkVocabulary(r); !problem.empty())
        return problem;
    std::string problem;
    const int64_t tensors = checkTensors(r, problem);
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
