# The Qt-free files of this folder: src/Core.cmake gathers them into orbeko_core and the fuzz build.
# The menu library's loader is Qt-free; SkinLayout.h is a plain header that Qt-free code may include too.
set(core_sources
  MenuExLibrary.cpp
)
