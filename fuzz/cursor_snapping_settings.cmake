corvane_fuzz_target(cursor_snapping_settings SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/cursor_snapping_settings.cpp
  LIBS corvane_core_input CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/cursor_snapping_settings)
