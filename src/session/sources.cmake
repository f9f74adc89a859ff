# The Qt-free files of this folder: src/Core.cmake gathers them into orbeko_core and the fuzz build.
set(core_sources
  ApplyWorker.cpp
  DriverSession.cpp
  InputHooks.cpp
  ProfileSwitcher.cpp
  UsageCounters.cpp
)
