# The kettrix tool, end to end on the built binary and temporary machines.
kettrix_test_suite(tools kettrix_platform)
add_dependencies(tools_tests kettrix)
