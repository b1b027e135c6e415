/*
 * Implements a dense numeric array over shared storage, either allocated here and zeroed or
 * wrapped around memory that an outside owner keeps alive. elementCount() validates the shape when
 * an array is made, and the later byte sizes and loops rely on that count. value() and setValue()
 * convert through double according to the element type. Since copies share storage, writing
 * methods can be const, and copy() is the way to get independent data.
 */
#include "platform/ml/MultiArray.h"

#include "platform/ml/MLError.h"

#include <onnxruntime_cxx_api.h>

#include <cstring>
#include <limits>
#include <string>

namespace sonavra::ml {

size_t elementSize(DataType type)
{
    switch (type) {
    case DataType::float16:
        return 2;
    case DataType::float32:
    case DataType::int32:
        return 4;
    case DataType::int64:
        return 8;
    }
    return 4;
}

float halfToFloat(uint16_t bits)
{
    return Ort::Float16_t::FromBits(bits).ToFloat();
}

uint16_t floatToHalf(float value)
{
    return Ort::Float16_t(value).val;
}

size_t MultiArray::elementCount(const std::vector<int64_t> &shape)
{
    size_t count = 1;
    // Leaves room for the largest element size, 8 bytes, so byteCount() cannot overflow
    // afterwards.
    const size_t limit = std::numeric_limits<size_t>::max() / 8;
    for (int64_t d : shape) {
        if (d < 0)
            throw MLError(MLError::Kind::invalidShape, "negative dimension " + std::to_string(d));
        // Dividing the limit detects overflow before the multiplication happens; a zero dimension
        // is skipped here and makes the count 0. An empty shape counts as one element, and {2, 3,
        // 4} as 24.
        if (d != 0 && count > limit / size_t(d))
            throw MLError(MLError::Kind::invalidShape, "array too large");
        count *= size_t(d);
    }
    return count;
}

// m_count is computed from m_shape, not from the moved-from parameter, so m_shape has to stay
// declared before it.
MultiArray::MultiArray(std::vector<int64_t> shape, DataType type)
    : m_shape(std::move(shape)), m_type(type), m_count(elementCount(m_shape))
{
    const size_t bytes = std::max<size_t>(byteCount(), 1);
    std::shared_ptr<std::byte[]> storage(new std::byte[bytes]());
    m_data = storage.get();
    m_owner = std::move(storage);
}

MultiArray MultiArray::wrapping(std::shared_ptr<void> owner, void *data, std::vector<int64_t> shape, DataType type)
{
    MultiArray array;
    // Counted before the shape is moved away on the next line.
    array.m_count = elementCount(shape);
    array.m_shape = std::move(shape);
    array.m_type = type;
    array.m_owner = std::move(owner);
    array.m_data = data;
    return array;
}

std::vector<int64_t> MultiArray::strides() const
{
    std::vector<int64_t> result(m_shape.size(), 1);
    // Works from the last dimension to the first: {2, 3, 4} gives {12, 4, 1}.
    for (size_t i = m_shape.size(); i-- > 1;)
        result[i - 1] = result[i] * m_shape[i];
    return result;
}

double MultiArray::value(size_t index) const
{
    switch (m_type) {
    case DataType::float16:
        return halfToFloat(typed<uint16_t>()[index]);
    case DataType::float32:
        return typed<float>()[index];
    case DataType::int32:
        return typed<int32_t>()[index];
    case DataType::int64:
        // Integers beyond 2^53 in magnitude may be rounded.
        return double(typed<int64_t>()[index]);
    }
    return 0;
}

void MultiArray::setValue(size_t index, double value) const
{
    switch (m_type) {
    case DataType::float16:
        typed<uint16_t>()[index] = floatToHalf(float(value));
        break;
    case DataType::float32:
        typed<float>()[index] = float(value);
        break;
    case DataType::int32:
        // Drops the fraction: 2.7 is stored as 2 and -2.7 as -2.
        typed<int32_t>()[index] = int32_t(value);
        break;
    case DataType::int64:
        typed<int64_t>()[index] = int64_t(value);
        break;
    }
}

void MultiArray::zero() const
{
    if (m_data)
        std::memset(m_data, 0, byteCount());
}

std::vector<float> MultiArray::floats() const
{
    std::vector<float> result(m_count);
    for (size_t i = 0; i < m_count; ++i)
        result[i] = float(value(i));
    return result;
}

MultiArray MultiArray::copy() const
{
    // Allocates fresh storage, so the result does not depend on the owner of a wrapped array.
    MultiArray result(m_shape, m_type);
    if (m_data)
        std::memcpy(result.m_data, m_data, byteCount());
    return result;
}

} // namespace sonavra::ml
