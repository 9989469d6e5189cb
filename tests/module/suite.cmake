kettrix_test_suite(module kettrix_module kettrix_platform)
# The info command is tested end to end on the built tool.
if(TARGET module_tests AND TARGET kettrix)
    add_dependencies(module_tests kettrix)
endif()
