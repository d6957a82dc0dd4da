corvane_fuzz_target(app_action_catalog SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/app_action_catalog.cpp
  LIBS corvane_core_appactions CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/app_action_catalog)
