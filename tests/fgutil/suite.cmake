find_package(ZLIB REQUIRED)
kettrix_test_suite(fgutil fgutil kettrix_platform ZLIB::ZLIB)
