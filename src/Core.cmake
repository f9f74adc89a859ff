# The Qt-free core: its files and the libraries it stands on, read by src/CMakeLists.txt (orbeko_core) and
# by fuzz/CMakeLists.txt, so that a file added to a folder's sources.cmake is built into both.
# Sets ORBEKO_CORE_SOURCES (full paths), ORBEKO_CORE_PUBLIC_LIBS (what its headers expose),
# ORBEKO_CORE_PRIVATE_LIBS (what only its implementation calls) and ORBEKO_DESKTOP_LIBS.
#
# orbeko-ctl starts without X11, xcb, xkbcommon, libcanberra and libudev: few of its commands use them, and
# loading them cost every start. The core opens the ones it uses where it uses them (platform/SharedLibrary.h:
# the pointer settings of a bare X session, a key's layout character, a sound, the search for the mouse), so
# it compiles against their headers only. The window's own desktop pieces (the input hooks and the pointer's
# motion over xcb and XInput 2) call X directly: ORBEKO_DESKTOP_LIBS goes only into the programs that run
# them (orbeko_desktop), and a program that reaches them without it does not link. cli_libraries_tests
# checks orbeko-ctl's NEEDED entries.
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
# The mouse's arrival and removal, and its event nodes (libudev too is loaded where it is used).
pkg_check_modules(UDEV REQUIRED IMPORTED_TARGET GLOBAL libudev)
# The headers of the libraries loaded at the point of use: their types and constants, no library.
if(NOT TARGET orbeko_loaded_headers)
  add_library(orbeko_loaded_headers INTERFACE)
  target_include_directories(orbeko_loaded_headers SYSTEM INTERFACE
    $<TARGET_PROPERTY:PkgConfig::XKB,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:PkgConfig::XLIBS,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:PkgConfig::HOOKLIBS,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:PkgConfig::CANBERRA,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:PkgConfig::UDEV,INTERFACE_INCLUDE_DIRECTORIES>)
endif()
# The headers use std::thread and pthread names, and X11HookBackend.h speaks xcb.
set(ORBEKO_CORE_PUBLIC_LIBS Threads::Threads orbeko_loaded_headers)
set(ORBEKO_CORE_PRIVATE_LIBS ${CMAKE_DL_LIBS})
set(ORBEKO_DESKTOP_LIBS PkgConfig::XKB PkgConfig::XLIBS PkgConfig::HOOKLIBS)
