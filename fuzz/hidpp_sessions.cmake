corvane_fuzz_target(hidpp_sessions SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/hidpp_sessions.cpp
  LIBS corvane_app_hidpp corvane_platform_sim CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/hidpp_sessions)
foreach(t fuzz_hidpp_sessions fuzzreplay_hidpp_sessions)
  if(TARGET ${t})
    target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR})
  endif()
endforeach()
