#pragma once

#include <source_location>

namespace sonavra {

// The caller's position for default arguments. std::source_location where the compiler
// provides it; clang before 15 lacks the builtin libstdc++ needs for it, so there a struct of
// the same shape made from the older builtins stands in (the fuzzing build uses clang 14).
#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
struct SourceLocation
{
    static constexpr SourceLocation current(const char *file = __builtin_FILE(), int line = __builtin_LINE(),
                                            const char *function = __builtin_FUNCTION()) noexcept
    {
        SourceLocation where;
        where.m_file = file;
        where.m_line = line;
        where.m_function = function;
        return where;
    }
    constexpr const char *file_name() const noexcept { return m_file; }
    constexpr const char *function_name() const noexcept { return m_function; }
    constexpr unsigned line() const noexcept { return unsigned(m_line); }
    constexpr unsigned column() const noexcept { return 0; }

private:
    const char *m_file = "";
    const char *m_function = "";
    int m_line = 0;
};
#endif

} // namespace sonavra
