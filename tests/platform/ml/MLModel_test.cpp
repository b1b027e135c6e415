/*
 * Exercises typed arrays in memory and then a small encoder model that takes and fills them. The
 * array tests need no files, while the model tests build a model folder in a temporary directory,
 * load its encoder on the CPU and run it. Array handles share their storage, so inputs are filled
 * after the handle is made and results are read from the array handed in as backing. Failures are
 * told apart by the kind an MLError carries.
 */
#include "support/transcription/ModelFolder.h"
#include "support/TempDir.h"

#include "platform/ml/MLError.h"
#include "platform/ml/MLModel.h"
#include "platform/ml/MultiArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace sonavra::ml;

TEST(MultiArray, ZeroFilledRowMajorWithTypedAccess)
{
    const MultiArray a({2, 3, 4}, DataType::float16);
    EXPECT_EQ(a.count(), 24u);
    EXPECT_EQ(a.byteCount(), 48u);
    // Strides count elements, not bytes: 3 * 4 = 12, then 4, then 1. The bytes above are 24
    // elements of 2 each.
    EXPECT_EQ(a.strides(), (std::vector<int64_t>{12, 4, 1}));
    EXPECT_EQ(a.value(23), 0.0);
    // Writing through a const array works because const covers the handle, not the storage. The
    // index is flat, and 1.5 is exact in half precision, so it reads back unchanged.
    a.setValue(5, 1.5);
    EXPECT_EQ(a.typed<uint16_t>()[5], floatToHalf(1.5f));
    EXPECT_EQ(a.value(5), 1.5);
    a.setValue(6, -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isinf(a.value(6)));
}

TEST(MultiArray, CopiesShareStorageButCopyDoesNot)
{
    const MultiArray a({2}, DataType::int32);
    const MultiArray shared = a;
    const MultiArray separate = a.copy();
    // Written after both were made, so only the handle that shares the storage sees the 7.
    a.setValue(1, 7);
    EXPECT_EQ(shared.value(1), 7);
    EXPECT_EQ(separate.value(1), 0);
}

TEST(MultiArray, RejectsNegativeAndOversizedShapes)
{
    EXPECT_THROW(MultiArray({2, -1}, DataType::float32), MLError);
    // Each side fits in 64 bits but the product, 2 to the 80th, does not: an unchecked
    // multiplication would wrap to 0 and pass for an empty array.
    EXPECT_THROW(MultiArray({int64_t(1) << 40, int64_t(1) << 40}, DataType::float32), MLError);
}

namespace {

MLModel encoderModel(const sonavra::test::IsolatedDirs &dirs)
{
    const QString folder = dirs.path() + "/model";
    sonavra::test::makeModelFolder(folder);
    return MLModel::load((folder + "/stages/encoder.onnx").toStdString(), {ComputeUnits::cpuOnly, "encoder"});
}

// Runs the call and returns the kind of its MLError. If nothing is thrown, the test fails and gets
// a kind that no caller here expects.
MLError::Kind kindOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const MLError &e) {
        return e.kind();
    }
    ADD_FAILURE() << "no error";
    return MLError::Kind::predictionFailed;
}

} // namespace

TEST(MLModel, PredictsIntoBackingsAndNewArrays)
{
    sonavra::test::IsolatedDirs dirs;
    const MLModel model = encoderModel(dirs);
    EXPECT_EQ(model.inputNames(), (std::vector<std::string>{"features", "feature_length"}));
    ASSERT_TRUE(model.output("hidden_states"));
    EXPECT_EQ(model.output("hidden_states")->shape, (std::vector<int64_t>{1, 8, 2}));

    const MultiArray features({1, 8}, DataType::float32);
    features.setValue(3, 0.25);
    const MultiArray length({1}, DataType::int32);
    length.setValue(0, 6);
    const MultiArray hidden({1, 8, 2}, DataType::float32);
    const auto outputs = model.predict({{"features", features}, {"feature_length", length}},
                                       {{"hidden_states", hidden}});
    // Feature 3 fills both values of row 3, which are flat indexes 3 * 2 = 6 and 7.
    EXPECT_EQ(hidden.value(6), 0.25);
    EXPECT_EQ(hidden.value(7), 0.25);
    // The same address shows that the model wrote into the backing itself. The frame count had no
    // backing, so it arrives in a new array.
    EXPECT_EQ(outputs.at("hidden_states").data(), hidden.data());
    EXPECT_EQ(outputs.at("frame_count").value(0), 6.0);
}

TEST(MLModel, MismatchedFeaturesAreErrorsNotCrashes)
{
    sonavra::test::IsolatedDirs dirs;
    const MLModel model = encoderModel(dirs);
    const MultiArray features({1, 8}, DataType::float32);
    const MultiArray length({1}, DataType::int32);
    using K = MLError::Kind;
    // The cases in turn: an input left out, one of the wrong type and shape, one a column too
    // wide, and a backing whose last side is 3 instead of 2.
    EXPECT_EQ(kindOf([&] { model.predict({{"features", features}}); }), K::featureMismatch);
    EXPECT_EQ(kindOf([&] { model.predict({{"features", length}, {"feature_length", length}}); }), K::featureMismatch);
    EXPECT_EQ(kindOf([&] {
                  model.predict({{"features", MultiArray({1, 9}, DataType::float32)}, {"feature_length", length}});
              }),
              K::featureMismatch);
    EXPECT_EQ(kindOf([&] {
                  model.predict({{"features", features}, {"feature_length", length}},
                                {{"hidden_states", MultiArray({1, 8, 3}, DataType::float32)}});
              }),
              K::featureMismatch);
    EXPECT_EQ(kindOf([] { MLModel::load("/nonexistent/model.onnx", {}); }), K::loadFailed);
}
