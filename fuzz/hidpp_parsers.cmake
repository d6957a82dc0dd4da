corvane_fuzz_target(hidpp_parsers SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/hidpp_parsers.cpp LIBS corvane_core_devices
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/hidpp_parsers)
