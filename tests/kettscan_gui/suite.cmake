# KETTSCAN end to end with the fltk backend, in its own Xvfb with a small window manager;
# screenshots land in the build tree's gui-shots/kettscan folder.
if(NOT TARGET kettrix_backend_fltk OR NOT TARGET kettscan OR NOT TARGET kettrix)
    return()
endif()
find_program(XVFB_RUN xvfb-run)
find_program(XDOTOOL xdotool)
find_program(IMPORT import)
find_program(ICEWM icewm)
if(NOT XVFB_RUN OR NOT XDOTOOL OR NOT IMPORT OR NOT ICEWM)
    message(STATUS "xvfb-run, xdotool, ImageMagick or icewm missing: KETTSCAN end-to-end test not added")
    return()
endif()
add_test(NAME kettscan.e2e
         COMMAND ${PROJECT_SOURCE_DIR}/tests/gui/xvfb_case.sh ${CMAKE_CURRENT_LIST_DIR}/e2e.sh ${PROJECT_BINARY_DIR}/bin
                 ${PROJECT_BINARY_DIR}/gui-shots/kettscan)
set_tests_properties(kettscan.e2e PROPERTIES TIMEOUT 120 ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/gui/lsan.supp:print_suppressions=0")
