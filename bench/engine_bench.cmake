kettrix_bench(engine_bench kettrix_app kettrix_backend_headless kettrix_test_support)
target_sources(engine_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/treegen.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/benchmachine.cpp)
