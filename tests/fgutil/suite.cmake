find_package(ZLIB REQUIRED)
kettrix_test_suite(fgutil fgutil kettrix_platform ZLIB::ZLIB)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME fgutil_c_abi
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/fgutil/c_abi_check.py $<TARGET_FILE:fgutil>)
if(KETTRIX_SANITIZE)
    # The interpreter is not instrumented: its process needs the sanitizer runtime loaded first.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                    OUTPUT_VARIABLE asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
    set_tests_properties(fgutil_c_abi PROPERTIES ENVIRONMENT
                         "LD_PRELOAD=${asan_runtime};ASAN_OPTIONS=detect_leaks=0")
endif()
