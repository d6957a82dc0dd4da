# The update feed (the live back-end's reader), through the update check that uses it.
if(TARGET corvane_platform_live)
  corvane_fuzz_target(update_feed SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/update_feed.cpp
    LIBS corvane_platform_live corvane_app_shell corvane_platform_sim CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/update_feed)
endif()
