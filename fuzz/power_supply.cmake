# The kernel's power-supply class files (the live back-end only), through the battery reader.
if(TARGET corvane_platform_live)
  corvane_fuzz_target(power_supply SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/power_supply.cpp
    LIBS corvane_platform_live corvane_app_hid CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/power_supply)
endif()
