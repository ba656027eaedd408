#pragma once

#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace peliko {

// Where a log call was made. The clang that builds the fuzz targets cannot use
// std::source_location with this standard library, so it falls back to the
// builtins that clang has.
struct SourceLocation {
    const char* file;
    int line;
    int column;
    const char* function;

#if defined(__cpp_lib_source_location)
    static constexpr SourceLocation current(std::source_location here = std::source_location::current()) {
        return {here.file_name(), static_cast<int>(here.line()), static_cast<int>(here.column()),
                here.function_name()};
    }
#else
    static constexpr SourceLocation current(const char* file = __builtin_FILE(), int line = __builtin_LINE(),
                                            int column = __builtin_COLUMN(),
                                            const char* function = __builtin_FUNCTION()) {
        return {file, line, column, function};
    }
#endif
};

} // namespace peliko
