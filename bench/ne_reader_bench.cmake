# The NE readers over a large synthetic set of modules on a temporary machine.
kettrix_bench(ne_reader_bench kettrix_module kettrix_test_support)
