# Warnings are errors for the project's own code. Imported targets' include
# folders are system folders, so third-party headers stay out of this.
add_compile_options(-Wall -Wextra -Wpedantic -Werror)

# The fuzz targets are built beside the tests, in the sanitizer build, so that
# the libraries are compiled once for both.
if(PELIKO_FUZZ AND NOT PELIKO_SANITIZE)
  message(FATAL_ERROR "PELIKO_FUZZ builds the fuzz targets in the sanitizer build: configure with PELIKO_SANITIZE=ON")
endif()

if(PELIKO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

if(PELIKO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "PELIKO_FUZZ needs clang (configure with CMAKE_CXX_COMPILER=clang++)")
  endif()
  # Coverage for the fuzzer in every library; only the fuzz targets link its main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
