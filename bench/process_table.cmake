# Whole kettrix processes against the floors; it runs the kettrix and floors of this build.
add_executable(process_table ${CMAKE_CURRENT_SOURCE_DIR}/process_table.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/process.cpp ${CMAKE_CURRENT_SOURCE_DIR}/rounds.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/benchtree.cpp ${CMAKE_CURRENT_SOURCE_DIR}/treegen.cpp)
target_link_libraries(process_table PRIVATE kettrix_platform kettrix_test_support)
kettrix_layer_headers(process_table PRIVATE bench)
add_dependencies(process_table kettrix floors launcher)
