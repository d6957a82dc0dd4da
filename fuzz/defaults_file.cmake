corvane_fuzz_target(defaults_file SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/defaults_file.cpp LIBS corvane_platform
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/defaults_file)
