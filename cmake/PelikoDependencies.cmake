set(CMAKE_AUTOMOC ON)

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network Bluetooth DBus Test)
find_package(PkgConfig REQUIRED)
find_package(OpenCVModules REQUIRED)
pkg_check_modules(Poppler REQUIRED IMPORTED_TARGET poppler-qt6)
pkg_check_modules(TurboJpeg REQUIRED IMPORTED_TARGET libturbojpeg)
pkg_check_modules(Plist REQUIRED IMPORTED_TARGET libplist-2.0)
find_package(nlohmann_json 3 REQUIRED)

find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
# libjpeg's own decompressor: what the tests hold the JPEG decoding against.
find_package(JPEG REQUIRED)
# Window events of the X server the process tests and the start-up benchmark drive.
pkg_check_modules(Xcb REQUIRED IMPORTED_TARGET xcb)
# Clicks given as the mouse gives them, for the benchmarks that time what a click sets off.
pkg_check_modules(XcbTest REQUIRED IMPORTED_TARGET xcb-xtest)
# What a window draws, heard by the start-up benchmark.
pkg_check_modules(XcbDamage REQUIRED IMPORTED_TARGET xcb-damage)
include(GoogleTest)
