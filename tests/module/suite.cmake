kettrix_test_suite(module kettrix_module kettrix_platform)
# The info command is tested end to end on the built tool, real modules against winedump.
if(TARGET module_tests AND TARGET kettrix)
    add_dependencies(module_tests kettrix)
endif()
find_program(WINEDUMP winedump)
if(TARGET module_tests)
    target_compile_definitions(module_tests PRIVATE KETTRIX_WINEDUMP="${WINEDUMP}")
endif()
