# The Qt-free core: its files and the libraries it stands on, read by src/CMakeLists.txt (orbeko_core) and
# by fuzz/CMakeLists.txt, so that a file added to a folder's sources.cmake is built into both.
# Sets ORBEKO_CORE_SOURCES (full paths), ORBEKO_CORE_PUBLIC_LIBS (what its headers expose) and
# ORBEKO_CORE_PRIVATE_LIBS (what only its implementation calls).
set(ORBEKO_CORE_SOURCES)
foreach(dir platform config device session controls buttons macro support app)
  include(${CMAKE_CURRENT_LIST_DIR}/${dir}/sources.cmake)
  list(TRANSFORM core_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/${dir}/)
  list(APPEND ORBEKO_CORE_SOURCES ${core_sources})
endforeach()
unset(core_sources)

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
# The keyboard layout comes from xkbcommon (from the X server when there is one).
pkg_check_modules(XKB REQUIRED IMPORTED_TARGET GLOBAL xkbcommon xkbcommon-x11 xcb)
# Pointer settings of a bare X session go to its devices.
pkg_check_modules(XLIBS REQUIRED IMPORTED_TARGET GLOBAL x11 xi)
# Input hooks: XInput2 raw events and grabs over xcb; the mouse's event nodes found through libudev.
pkg_check_modules(HOOKLIBS REQUIRED IMPORTED_TARGET GLOBAL xcb-xinput xcb-xkb libudev)
# Sounds of the buttons' play-a-sound function.
pkg_check_modules(CANBERRA REQUIRED IMPORTED_TARGET GLOBAL libcanberra)
# The headers use std::thread and pthread names, and X11HookBackend.h speaks xcb.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET GLOBAL xcb)
set(ORBEKO_CORE_PUBLIC_LIBS Threads::Threads PkgConfig::XCB)
set(ORBEKO_CORE_PRIVATE_LIBS PkgConfig::XKB PkgConfig::XLIBS PkgConfig::HOOKLIBS PkgConfig::CANBERRA ${CMAKE_DL_LIBS})
