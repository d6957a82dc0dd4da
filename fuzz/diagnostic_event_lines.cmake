corvane_fuzz_target(diagnostic_event_lines SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/diagnostic_event_lines.cpp
  LIBS corvane_app_diagnostics CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/diagnostic_event_lines)
