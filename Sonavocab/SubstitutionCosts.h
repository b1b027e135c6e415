#pragma once
// The cost of hearing one phoneme where another was expected, in hundredths of an edit.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace sonavocab {

struct SubstitutionCosts
{
    std::vector<uint8_t> matrix; // size × size, row = expected id
    int64_t size = 0;

    // The bundle's table: exactly size × size bytes. None when the file is missing, unreadable or
    // of another length, or when size is not in 1 … the largest token id + 1.
    static std::optional<SubstitutionCosts> load(const QString& path, int64_t size);
};

} // namespace sonavocab
