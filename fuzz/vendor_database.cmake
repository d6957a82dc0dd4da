corvane_fuzz_target(vendor_database SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/vendor_database.cpp
  LIBS corvane_core_vendorimport CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/vendor_database)
