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
# The start-up benchmark's clicks, given as the mouse gives them, and its view of what the window draws.
pkg_check_modules(XcbInputAndDrawing REQUIRED IMPORTED_TARGET xcb-xtest xcb-damage)
include(GoogleTest)
