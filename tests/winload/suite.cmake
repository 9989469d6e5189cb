# What Windows loads: the INI reader over text, without a machine, and what the tool's rebuilds
# learn on temporary machines.
kettrix_test_suite(winload kettrix_winload)
add_dependencies(winload_tests kettrix)
