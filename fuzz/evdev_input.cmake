# Evdev records through the live input: translation, grabs, mirrors, the touchpad and posting,
# over fake device nodes.
set(evdev_input_libs corvane_platform_sim corvane_core_devices)
set(evdev_input_sources)
if(TARGET corvane_platform_live)
  list(APPEND evdev_input_libs corvane_platform_live)
else()
  # Builds without the interface (the fuzz preset) have no live back-end: its evdev part needs
  # only Qt's key names and libevdev, and is compiled into the target.
  find_package(Qt6 REQUIRED COMPONENTS Core)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(EVDEV_INPUT_LIBEVDEV REQUIRED IMPORTED_TARGET libevdev)
  list(APPEND evdev_input_libs Qt6::Core PkgConfig::EVDEV_INPUT_LIBEVDEV)
  foreach(source LiveInput EvdevTranslation EvdevTouchpad EvdevNodes FakeEvdevNodes QtKeyCodes)
    list(APPEND evdev_input_sources ${CMAKE_SOURCE_DIR}/platform/live/${source}.cpp)
  endforeach()
endif()
corvane_fuzz_target(evdev_input SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/evdev_input.cpp LIBS ${evdev_input_libs}
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/evdev_input)
foreach(t fuzz_evdev_input fuzzreplay_evdev_input)
  if(TARGET ${t})
    target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR})
    if(evdev_input_sources)
      target_sources(${t} PRIVATE ${evdev_input_sources})
      # As in the live back-end: Qt's keyword macros would rewrite its members ("slots").
      target_compile_definitions(${t} PRIVATE QT_NO_KEYWORDS)
    endif()
  endif()
endforeach()
