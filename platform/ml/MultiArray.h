#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace sonavra::ml {

enum class DataType { float16, float32, int32, int64 };

size_t elementSize(DataType type); // bytes

float halfToFloat(uint16_t bits);
uint16_t floatToHalf(float value);

// A dense row-major array of one element type. Copies share their storage (like a reference),
// so a copy handed to a prediction as an output backing sees what the prediction wrote.
class MultiArray
{
public:
    MultiArray() = default;
    // A zero-filled array; throws MLError(invalidShape) for negative dimensions or a size that
    // does not fit in memory.
    MultiArray(std::vector<int64_t> shape, DataType type);

    // An array viewing storage owned by `owner` (kept alive as long as any copy lives).
    static MultiArray wrapping(std::shared_ptr<void> owner, void *data, std::vector<int64_t> shape, DataType type);

    const std::vector<int64_t> &shape() const { return m_shape; }
    std::vector<int64_t> strides() const; // elements, row-major
    DataType dataType() const { return m_type; }
    size_t count() const { return m_count; }
    size_t byteCount() const { return m_count * elementSize(m_type); }
    bool isNull() const { return m_data == nullptr && m_count == 0 && m_shape.empty(); }

    void *data() const { return m_data; }
    template <typename T>
    T *typed() const
    {
        return static_cast<T *>(m_data);
    }

    // Element `index` in memory order, converted; the index must be below count().
    double value(size_t index) const;
    void setValue(size_t index, double value) const;
    void zero() const;
    // Every element, converted to single precision.
    std::vector<float> floats() const;

    // A new array with the same shape, type and contents.
    MultiArray copy() const;

    static size_t elementCount(const std::vector<int64_t> &shape); // throws MLError(invalidShape)

private:
    std::vector<int64_t> m_shape;
    DataType m_type = DataType::float32;
    size_t m_count = 0;
    std::shared_ptr<void> m_owner;
    void *m_data = nullptr;
};

} // namespace sonavra::ml
