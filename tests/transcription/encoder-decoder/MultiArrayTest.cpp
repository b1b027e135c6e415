/*
 * Checks the memory layout, value conversion, storage sharing and shape limits of MultiArray.
 * Elements of a const array can still be written, so constness covers the handle and not the
 * storage.
 */
#include "platform/ml/MLError.h"
#include "platform/ml/MultiArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace sonavra::ml;

TEST(MultiArray, ZeroFilledRowMajorWithTypedAccess)
{
    const MultiArray a({2, 3, 4}, DataType::float16);
    EXPECT_EQ(a.count(), 24u);
    EXPECT_EQ(a.byteCount(), 48u);
    // A stride is the product of the later dimensions: 3 * 4 = 12, then 4, then 1.
    EXPECT_EQ(a.strides(), (std::vector<int64_t>{12, 4, 1}));
    EXPECT_EQ(a.value(23), 0.0);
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
    a.setValue(1, 7);
    EXPECT_EQ(shared.value(1), 7);
    EXPECT_EQ(separate.value(1), 0);
}

TEST(MultiArray, RejectsNegativeAndOversizedShapes)
{
    EXPECT_THROW(MultiArray({2, -1}, DataType::float32), MLError);
    // 2^40 * 2^40 is 2^80, which does not fit in 64 bits, so the element count must not be allowed
    // to wrap.
    EXPECT_THROW(MultiArray({int64_t(1) << 40, int64_t(1) << 40}, DataType::float32), MLError);
}
