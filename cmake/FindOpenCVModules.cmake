# Debian's narrow OpenCV packages (core, imgproc, imgcodecs) ship neither a CMake
# package nor a pkg-config file. This finds them and makes imported targets
# OpenCV::core, OpenCV::imgproc and OpenCV::imgcodecs. The program links core
# and imgproc only; imgcodecs serves the benchmarks, whose plain twins measure
# the start-up the program had with it.
include(FindPackageHandleStandardArgs)

find_path(OpenCVModules_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4)
find_library(OpenCVModules_core_LIBRARY opencv_core)
find_library(OpenCVModules_imgproc_LIBRARY opencv_imgproc)
find_library(OpenCVModules_imgcodecs_LIBRARY opencv_imgcodecs)

find_package_handle_standard_args(OpenCVModules
  REQUIRED_VARS OpenCVModules_INCLUDE_DIR OpenCVModules_core_LIBRARY
                OpenCVModules_imgproc_LIBRARY OpenCVModules_imgcodecs_LIBRARY)

if(OpenCVModules_FOUND)
  foreach(module core imgproc imgcodecs)
    if(NOT TARGET OpenCV::${module})
      add_library(OpenCV::${module} UNKNOWN IMPORTED)
      set_target_properties(OpenCV::${module} PROPERTIES
        IMPORTED_LOCATION "${OpenCVModules_${module}_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${OpenCVModules_INCLUDE_DIR}")
    endif()
  endforeach()
  set_property(TARGET OpenCV::imgproc APPEND PROPERTY INTERFACE_LINK_LIBRARIES OpenCV::core)
  set_property(TARGET OpenCV::imgcodecs APPEND PROPERTY INTERFACE_LINK_LIBRARIES OpenCV::imgproc)
endif()
mark_as_advanced(OpenCVModules_INCLUDE_DIR OpenCVModules_core_LIBRARY
                 OpenCVModules_imgproc_LIBRARY OpenCVModules_imgcodecs_LIBRARY)
