#pragma once

#include <string>

namespace sonavra::speechsdk {

enum class GgmlFamily { whisper, parakeet };

// Walks a GGML model file's header, vocabulary and tensor table without loading it, because
// whisper.cpp treats a file cut inside its header as an empty model and then aborts the process
// on the first decode. Empty when the file is whole; otherwise a short reason.
std::string ggmlStructureProblem(const std::string &path, GgmlFamily family);

} // namespace sonavra::speechsdk
