find_package(ZLIB REQUIRED)
kettrix_test_suite(fgutil fgutil kettrix_platform ZLIB::ZLIB)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME fgutil_c_abi
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/fgutil/c_abi_check.py $<TARGET_FILE:fgutil>)
