# What Windows loads: the INI reader over text, without a machine.
kettrix_test_suite(winload kettrix_winload)
