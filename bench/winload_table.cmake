kettrix_bench(winload_table kettrix_app kettrix_winload kettrix_backend_headless
              kettrix_test_support)
target_sources(winload_table PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/treegen.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/benchmachine.cpp)
