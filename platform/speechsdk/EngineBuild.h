#pragma once

#include <string>

namespace sonavra::speechsdk {

// The whisper.cpp and ggml versions with the CPU features they were built for: what a model's
// compiled form depends on.
std::string engineBuildVersion();

} // namespace sonavra::speechsdk
