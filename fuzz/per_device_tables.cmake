corvane_fuzz_target(per_device_tables SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/per_device_tables.cpp
  LIBS corvane_core CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/per_device_tables)
