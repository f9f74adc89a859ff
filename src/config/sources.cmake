# The Qt-free files of this folder: src/Core.cmake gathers them into orbeko_core and the fuzz build.
set(core_sources
  Charset.cpp
  FileMessages.cpp
  FirmwareManifest.cpp
  FunctionCatalogue.cpp
  HtmlEntities.cpp
  Language.cpp
  MacroEventList.cpp
  MacroLibrary.cpp
  MacroRecord.cpp
  ProfileConfig.cpp
  ProfileState.cpp
  Statistics.cpp
  SupportSettings.cpp
  UiText.cpp
  XmlDocument.cpp
)
