# The program's shell through the headless window system, in its own executable so that the
# program's application object is the framework's one and only. The deliverables and the
# sample tree are tested on the built binaries.
kettrix_test_suite(kettscan kettrix_app kettrix_backend_headless)
target_sources(kettscan_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/kettscan_fixture.cpp)
add_dependencies(kettscan_tests kettscan kettrix kettrix_sample)
