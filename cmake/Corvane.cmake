# Helpers that keep every area's build declaration to one or two lines.

set(CORVANE_PCH_HEADERS <nlohmann/json.hpp> <string> <vector> <optional> <map> <set> <variant> <functional>)

# One precompiled header for every library and one for every test program, each compiled once by
# a small host target and reused: a copy per target cost more than a thousand core-seconds and
# gigabytes of build folder. The flags of a reuser must match its host's (GCC checks them and
# falls back to parsing the headers, with a -Winvalid-pch warning): the library host is a
# position-independent object library like the libraries; the tests and their host are compiled
# with -fPIC as Qt asks of code that links it, whether or not a test program links Qt.
function(corvane_precompiled_header_hosts)
  file(WRITE ${CMAKE_BINARY_DIR}/pch/host.cpp "// Compiles the shared precompiled header.\n")
  file(WRITE ${CMAKE_BINARY_DIR}/pch/test_host.cpp "// Compiles the tests' precompiled header.\nint main() { return 0; }\n")
  add_library(corvane_pch OBJECT ${CMAKE_BINARY_DIR}/pch/host.cpp)
  target_link_libraries(corvane_pch PRIVATE nlohmann_json::nlohmann_json)
  target_precompile_headers(corvane_pch PRIVATE ${CORVANE_PCH_HEADERS})
  if(CORVANE_BUILD_TESTS)
    find_package(GTest REQUIRED)
    add_executable(corvane_pch_tests ${CMAKE_BINARY_DIR}/pch/test_host.cpp)
    target_link_libraries(corvane_pch_tests PRIVATE nlohmann_json::nlohmann_json GTest::gtest)
    target_compile_options(corvane_pch_tests PRIVATE -fPIC)
    target_precompile_headers(corvane_pch_tests PRIVATE ${CORVANE_PCH_HEADERS} <gtest/gtest.h>)
  endif()
endfunction()

# corvane_unity_sources(<out-var> <target> <sources>...)
# With CORVANE_UNITY, batches of CORVANE_UNITY_BATCH_SIZE sources, each one generated file that
# includes its sources by their path from the repository root. CMake's own unity files include
# absolute paths, which makes every batch miss the compiler cache in a clone in another folder;
# these files read the same in every clone. Written only when their text changes.
function(corvane_unity_sources out target)
  if(NOT CORVANE_UNITY)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  set(sources ${ARGN})
  list(SORT sources)
  set(result)
  set(text "")
  set(count 0)
  set(batch 0)
  list(LENGTH sources total)
  set(seen 0)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    string(APPEND text "#include \"${relative}\"\n")
    math(EXPR count "${count} + 1")
    math(EXPR seen "${seen} + 1")
    if(count EQUAL CORVANE_UNITY_BATCH_SIZE OR seen EQUAL total)
      set(file ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${batch}.cpp)
      file(CONFIGURE OUTPUT ${file} CONTENT "// Generated: one unity batch of ${target}.\n${text}" @ONLY)
      list(APPEND result ${file})
      set(text "")
      set(count 0)
      math(EXPR batch "${batch} + 1")
    endif()
  endforeach()
  set_source_files_properties(${sources} PROPERTIES HEADER_FILE_ONLY ON)
  set(${out} ${result} ${sources} PARENT_SCOPE)
endfunction()

# corvane_area(<target> [DEPS <targets>...])
# A static library from the *.cpp files of the calling folder; includes rooted at the repository.
# DEPS names the areas whose headers the folder includes, all of them lower: the areas form no
# cycle (tools/check-layers), so no library needs another to be repeated on the link line.
function(corvane_area target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(sources)
    corvane_unity_sources(sources ${target} ${sources})
    add_library(${target} STATIC ${sources} ${headers})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC nlohmann_json::nlohmann_json ${ARG_DEPS})
    target_precompile_headers(${target} REUSE_FROM corvane_pch)
    set_property(GLOBAL APPEND PROPERTY CORVANE_AREA_LIBRARIES ${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE nlohmann_json::nlohmann_json ${ARG_DEPS})
  endif()
endfunction()

# corvane_test_library()
# With CORVANE_TEST_LIBRARY, every area library linked whole into one shared library that the test
# programs and corpus replays link instead of the static libraries: each test program then holds
# only its own tests, so the programs stay small and link fast. Call it once every area exists.
function(corvane_test_library)
  if(NOT CORVANE_TEST_LIBRARY)
    return()
  endif()
  get_property(areas GLOBAL PROPERTY CORVANE_AREA_LIBRARIES)
  file(WRITE ${CMAKE_BINARY_DIR}/testlib/empty.cpp "// The test library is made of the area libraries.\n")
  add_library(corvane_testlib SHARED ${CMAKE_BINARY_DIR}/testlib/empty.cpp)
  set(archives)
  foreach(area IN LISTS areas)
    list(APPEND archives $<TARGET_FILE:${area}>)
  endforeach()
  add_dependencies(corvane_testlib ${areas})
  # The link reads the archives, so a changed library relinks it.
  set_property(TARGET corvane_testlib APPEND PROPERTY LINK_DEPENDS ${archives})
  # Raw archive paths rather than targets: the libraries' own link interfaces would otherwise
  # put each archive on the line a second time, outside the whole-archive group.
  target_link_options(corvane_testlib PRIVATE "LINKER:--whole-archive" ${archives} "LINKER:--no-whole-archive")
  # What the areas link besides each other, for the library and for the programs that use it.
  set(outside nlohmann_json::nlohmann_json ICU::uc ICU::i18n SQLite::SQLite3 Threads::Threads
    PkgConfig::LIBZIP OpenSSL::Crypto)
  if(CORVANE_BUILD_UI)
    list(APPEND outside Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Svg Qt6::Network Qt6::DBus)
  elseif(CORVANE_BUILD_LIVE)
    list(APPEND outside Qt6::Core Qt6::Gui Qt6::Network Qt6::DBus)
  endif()
  # The live back-end's system libraries (found by platform/live).
  foreach(library PkgConfig::LIBEVDEV PkgConfig::XCB PkgConfig::PULSE)
    if(TARGET ${library})
      list(APPEND outside ${library})
    endif()
  endforeach()
  target_link_libraries(corvane_testlib PUBLIC ${outside})
  target_include_directories(corvane_testlib PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# corvane_link_project(<target> <libraries>...)
# Links a test program, a corpus replay or the program with project and outside libraries. With the test
# library, the project libraries give only their compile usage (include folders, definitions,
# options, followed through their links) and the code comes from the test library: linking both
# would put every global in the program twice.
function(corvane_link_project target)
  if(NOT CORVANE_TEST_LIBRARY)
    target_link_libraries(${target} PRIVATE ${ARGN})
    return()
  endif()
  get_property(areas GLOBAL PROPERTY CORVANE_AREA_LIBRARIES)
  foreach(lib IN LISTS ARGN)
    if(lib MATCHES "^corvane_")
      foreach(kind INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
        set_property(TARGET ${target} APPEND PROPERTY ${kind} $<TARGET_PROPERTY:${lib},INTERFACE_${kind}>)
      endforeach()
    else()
      target_link_libraries(${target} PRIVATE ${lib})
    endif()
  endforeach()
  target_link_libraries(${target} PRIVATE corvane_testlib)
  # A program takes the library's code when it runs, not when it links: a changed test library
  # need not relink every test program (an edit of one area's source is then three steps:
  # compile, archive, the library's link).
  set_property(TARGET ${target} PROPERTY LINK_DEPENDS_NO_SHARED ON)
endfunction()

# corvane_tests(<name> LIBS <targets>... LABELS <labels>... [DEFINITIONS <definitions>...])
# One test executable from the *.cpp files of the calling folder, run by CTest as one test.
function(corvane_tests name)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS;DEFINITIONS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  corvane_unity_sources(sources tests_${name} ${sources})
  # Every program pins the font configuration and limits the time of each test.
  list(APPEND sources ${CMAKE_SOURCE_DIR}/tests/support/TestProgram.cpp)
  if("ui" IN_LIST ARG_LABELS)
    # Widget tests share the one leak-checker suppression of the font library's cache.
    list(APPEND sources ${CMAKE_SOURCE_DIR}/tests/support/LeakSuppressions.cpp)
  endif()
  add_executable(tests_${name} ${sources})
  target_include_directories(tests_${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(tests_${name} PRIVATE ${ARG_DEFINITIONS})
  corvane_link_project(tests_${name} ${ARG_LIBS})
  target_link_libraries(tests_${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(tests_${name} PRIVATE -fPIC)
  target_precompile_headers(tests_${name} REUSE_FROM corvane_pch_tests)
  # Every test's name is printed as it starts, so the log of a crash or a hang ends with it.
  add_test(NAME ${name} COMMAND tests_${name})
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${CORVANE_TEST_TIMEOUT}
    ENVIRONMENT "CORVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR};QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()

# corvane_fuzz_target(<name> SOURCE <file> LIBS <targets>... CORPUS <folder>)
# With CORVANE_FUZZ a libFuzzer binary; in test builds a replay of the corpus under the sanitizers.
function(corvane_fuzz_target name)
  cmake_parse_arguments(ARG "" "SOURCE;CORPUS" "LIBS" ${ARGN})
  if(CORVANE_FUZZ)
    add_executable(fuzz_${name} ${ARG_SOURCE})
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  elseif(CORVANE_BUILD_TESTS)
    # Linked as the fuzz target links (the area libraries themselves, not the test library), so
    # a link that `make fuzz` would break breaks here too.
    add_executable(fuzzreplay_${name} ${ARG_SOURCE} ${CMAKE_SOURCE_DIR}/fuzz/ReplayMain.cpp)
    target_link_libraries(fuzzreplay_${name} PRIVATE ${ARG_LIBS})
    add_test(NAME fuzz_${name} COMMAND fuzzreplay_${name} ${ARG_CORPUS})
    set_tests_properties(fuzz_${name} PROPERTIES LABELS "fuzz" TIMEOUT ${CORVANE_TEST_TIMEOUT})
  endif()
endfunction()
