#include "platform/speechsdk/EngineBuild.h"

#include <ggml.h>
#include <whisper.h>

#include <sstream>

namespace sonavra::speechsdk {

std::string engineBuildVersion()
{
    // The system line ends in spaces and runs of them; one space between its fields is enough.
    std::istringstream system(whisper_print_system_info());
    std::string features;
    for (std::string word; system >> word;)
        features += (features.empty() ? "" : " ") + word;
    return std::string("whisper.cpp ") + whisper_version() + "; ggml " + ggml_version() + " (" + ggml_commit() + "); "
           + features;
}

} // namespace sonavra::speechsdk
