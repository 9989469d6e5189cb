kettrix_test_suite(engine kettrix_app kettrix_backend_headless kettrix_winload fgutil)
target_sources(engine_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/engine_fixture.cpp)
# The limit test reads the tool's outcome of a full list.
add_dependencies(engine_tests kettrix)
