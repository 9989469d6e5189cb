kettrix_bench(image_table kettrix_app kettrix_backend_headless kettrix_test_support)
target_sources(image_table PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/treegen.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/benchmachine.cpp)
