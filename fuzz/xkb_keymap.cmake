# The keymap an X server describes, made into the requests that copy it (the live back-end only).
if(TARGET corvane_platform_live)
  corvane_fuzz_target(xkb_keymap SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/xkb_keymap.cpp
    LIBS corvane_platform_live CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/xkb_keymap)
endif()
