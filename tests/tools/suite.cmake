# The kettrix tool, end to end on the built binary and temporary machines; the engine's and the
# program's fixtures compare what the tool wrote with what the program's own code gives.
kettrix_test_suite(tools kettrix_app kettrix_backend_headless)
target_sources(tools_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/engine/engine_fixture.cpp
                                   ${PROJECT_SOURCE_DIR}/tests/kettscan/kettscan_fixture.cpp)
add_dependencies(tools_tests kettrix kettscan kettrix_sample)
