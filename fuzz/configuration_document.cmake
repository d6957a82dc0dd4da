corvane_fuzz_target(configuration_document SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/configuration_document.cpp
  LIBS corvane_app_store corvane_platform_sim CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/configuration_document)
