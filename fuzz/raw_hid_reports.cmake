corvane_fuzz_target(raw_hid_reports SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/raw_hid_reports.cpp
  LIBS corvane_core_controls CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/raw_hid_reports)
