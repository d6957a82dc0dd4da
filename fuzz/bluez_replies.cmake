# What the Bluetooth daemon answers and signals (the live back-end only).
if(TARGET corvane_platform_live)
  corvane_fuzz_target(bluez_replies SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/bluez_replies.cpp
    LIBS corvane_platform_live corvane_platform_sim corvane_app_hid CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/bluez_replies)
endif()
