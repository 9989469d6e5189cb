kettrix_test_suite(module kettrix_module kettrix_platform)
# The info command is tested end to end on the built tool, real modules against winedump.
add_dependencies(module_tests kettrix)
find_program(WINEDUMP winedump)
target_compile_definitions(module_tests PRIVATE KETTRIX_WINEDUMP="${WINEDUMP}")
