# Evdev records through the live input: translation, grabs, mirrors, the touchpad and posting,
# over fake device nodes (the live back-end only). The node double is compiled in rather than
# linked: its library links the test build's shared library, which holds the live back-end too.
if(TARGET corvane_platform_live)
  corvane_fuzz_target(evdev_input SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/evdev_input.cpp
    LIBS corvane_platform_live corvane_platform_sim corvane_core_devices CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/evdev_input)
  foreach(t fuzz_evdev_input fuzzreplay_evdev_input)
    if(TARGET ${t})
      target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR})
      target_sources(${t} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/FakeEvdevNodes.cpp)
    endif()
  endforeach()
endif()
