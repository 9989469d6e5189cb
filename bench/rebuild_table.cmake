kettrix_bench(rebuild_table kettrix_app kettrix_backend_headless kettrix_test_support)
target_sources(rebuild_table PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/treegen.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/benchmachine.cpp ${CMAKE_CURRENT_SOURCE_DIR}/benchtree.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/rounds.cpp ${CMAKE_CURRENT_SOURCE_DIR}/process.cpp)
add_dependencies(rebuild_table launcher)
