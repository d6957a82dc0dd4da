# Window properties of other X clients as the live back-end reads them (the live back-end only).
if(TARGET corvane_platform_live)
  corvane_fuzz_target(x11_properties SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/x11_properties.cpp
    LIBS corvane_platform_live corvane_platform_sim CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/x11_properties)
endif()
