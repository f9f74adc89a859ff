# The fuzz targets, read by fuzz/CMakeLists.txt (libFuzzer builds) and tests/fuzzreplay (corpus replay
# in the normal build): one orbeko_fuzz_target(NAME SOURCE) each, its seed corpus in fuzz/corpus/NAME.
# FuzzSupport.cpp and ProfileUse.cpp go with every target.
orbeko_fuzz_target(xml_document_fuzzer XmlDocumentFuzzer.cpp)
orbeko_fuzz_target(profile_config_fuzzer ProfileConfigFuzzer.cpp)
orbeko_fuzz_target(profile_store_fuzzer ProfileStoreFuzzer.cpp)
orbeko_fuzz_target(profile_export_fuzzer ProfileExportFuzzer.cpp)
orbeko_fuzz_target(macro_import_fuzzer MacroImportFuzzer.cpp)
orbeko_fuzz_target(macro_library_fuzzer MacroLibraryFuzzer.cpp)
orbeko_fuzz_target(statistics_fuzzer StatisticsFuzzer.cpp)
orbeko_fuzz_target(ini_file_fuzzer IniFileFuzzer.cpp)
orbeko_fuzz_target(hid_descriptor_fuzzer HidDescriptorFuzzer.cpp)
orbeko_fuzz_target(firmware_manifest_fuzzer FirmwareManifestFuzzer.cpp)
orbeko_fuzz_target(emulated_mouse_fuzzer EmulatedMouseFuzzer.cpp)
orbeko_fuzz_target(program_rules_fuzzer ProgramRulesFuzzer.cpp)
