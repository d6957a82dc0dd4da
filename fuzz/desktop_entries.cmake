# Desktop entries of the applications folders (the live back-end only).
if(TARGET corvane_platform_live)
  corvane_fuzz_target(desktop_entries SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/desktop_entries.cpp
    LIBS corvane_platform_live CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/desktop_entries)
endif()
