/*
 * Runs pairs of engine and size text through canRunOnDevice with its flag false and then true; the
 * flag set to true lets through each pair in the table.
 */
#include "shell/app/DeviceFit.h"

#include <gtest/gtest.h>

using namespace sonavra;

TEST(DeviceFitTest, SmallDevicesTakeOnlySmallModelsAndNoEncoderDecoder)
{
    struct Case
    {
        EngineType engine;
        const char *size;
        bool small;
        bool large;
    };
    // 1.5 GB is refused while 1535 MB passes, so a GB counts as 1024 MB (1.5 × 1024 = 1536). A
    // size without a number passes, and cohere fails even at 300 MB.
    const Case cases[] = {
        {EngineType::cohere, "300 MB", false, true}, {EngineType::ggml, "1.5 GB", false, true},
        {EngineType::ggml, "1535 MB", true, true},   {EngineType::sdk, "600 MB", true, true},
        {EngineType::ggml, "big", true, true},
    };
    for (const Case &c : cases) {
        Model model;
        model.engine = c.engine;
        model.size = QString::fromUtf8(c.size);
        EXPECT_EQ(canRunOnDevice(model, false), c.small) << c.size;
        EXPECT_EQ(canRunOnDevice(model, true), c.large) << c.size;
    }
}
