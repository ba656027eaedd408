# Most of a widget library's compile time goes into parsing Qt Widgets'
# headers once per source file. peliko_precompile_widget_headers(<target>...)
# parses the ones those libraries include most only once per library, as a
# precompiled header.
option(PELIKO_PRECOMPILE_HEADERS "Precompile Qt Widgets' headers in the widget libraries" ON)

function(peliko_precompile_widget_headers)
  if(NOT PELIKO_PRECOMPILE_HEADERS)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    target_precompile_headers(${target} PRIVATE
      <QHBoxLayout> <QLabel> <QObject> <QPainter> <QPushButton> <QString> <QVBoxLayout> <QWidget>
      <functional> <memory> <optional> <vector>)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      # Without its build time stamp, ccache can tell a precompiled header that is the same.
      target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
  endforeach()
endfunction()
