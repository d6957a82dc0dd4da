# What other applications answer on the accessibility bus (the live back-end only).
if(TARGET corvane_platform_live)
  corvane_fuzz_target(atspi_replies SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/atspi_replies.cpp
    LIBS corvane_platform_live CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/atspi_replies)
endif()
