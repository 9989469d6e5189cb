# GUI tests: KETTSCAN's windows opened for real with the fltk backend, each in its own Xvfb with
# a small window manager; screenshots land in the build tree's gui-shots/ folder.
if(NOT TARGET kettrix_backend_fltk OR NOT TARGET kettrix_app OR NOT TARGET kettrix)
    return()
endif()
find_program(XVFB_RUN xvfb-run)
find_program(XDOTOOL xdotool)
find_program(IMPORT import)
find_program(COMPARE compare)
find_program(ICEWM icewm)
if(NOT XVFB_RUN OR NOT XDOTOOL OR NOT IMPORT OR NOT COMPARE OR NOT ICEWM)
    message(STATUS "xvfb-run, xdotool, ImageMagick or icewm missing: GUI tests not added")
    return()
endif()

# One small program per window a case opens (gui_dialog, gui_main, ...), on what they share.
set(gui_case_dir ${CMAKE_CURRENT_SOURCE_DIR}/gui/cases)
add_library(kettrix_gui_case STATIC ${gui_case_dir}/gui_case.cpp)
target_link_libraries(kettrix_gui_case PUBLIC kettrix_app kettrix_platform_internals)
kettrix_layer_headers(kettrix_gui_case PUBLIC tests)
foreach(program dialog messagebox abort disabled asking fileinfo bringforward main help list)
    add_executable(gui_${program} ${gui_case_dir}/${program}.cpp)
    target_link_libraries(gui_${program} PRIVATE kettrix_gui_case)
    add_dependencies(gui_${program} kettrix_backend_fltk)
endforeach()

# Each case: its name, then its program's name less "gui_" and the program's arguments. Cases
# that compare with a reference picture name it after the case (see golden.sh).
set(gui_cases
    "dialog-121\;dialog 121" "dialog-106\;dialog 106" "dialog-104\;dialog 104"
    "dialog-107\;dialog 107" "messagebox-stop\;messagebox stop"
    "messagebox-question\;messagebox question" "main-window\;main" "menu-keys\;main"
    "list-keys\;main" "help\;help" "abort-click\;abort" "disabled-click\;disabled"
    "bring-forward\;dialog 121" "bring-forward-popup\;asking" "list-long\;list 32764"
    "main-space\;main" "messagebox-escape\;messagebox stop"
    "messagebox-keys\;messagebox question" "modal-keys\;asking"
    "messagebox-close\;messagebox stop" "help-small\;help" "fileinfo-keys\;fileinfo")
# The keyboard cases run once more with no window manager at all (".bare").
set(bare_cases menu-keys list-keys list-long main-space messagebox-escape messagebox-keys
    modal-keys messagebox-close main-window dialog-106 dialog-104 messagebox-stop help-small
    fileinfo-keys)
# Cases on the smallest screen the original ran on.
set(small_screen_cases help-small)
# Each case gets a fresh Xvfb of its own on a free display (xvfb_case.sh).
foreach(case ${gui_cases})
    list(GET case 0 name)
    list(GET case 1 arguments)
    separate_arguments(arguments)
    list(POP_FRONT arguments program)
    set(variants ${name})
    if(name IN_LIST bare_cases)
        list(APPEND variants ${name}.bare)
    endif()
    foreach(variant ${variants})
        add_test(NAME gui.${variant}
                 COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/gui/xvfb_case.sh
                         ${CMAKE_CURRENT_SOURCE_DIR}/gui/run_case.sh $<TARGET_FILE:gui_${program}>
                         $<TARGET_FILE:kettrix> ${PROJECT_BINARY_DIR}/gui-shots ${variant}
                         ${arguments})
        set(screen 800x600)
        if(name IN_LIST small_screen_cases)
            set(screen 640x480)
        endif()
        set_tests_properties(gui.${variant} PROPERTIES TIMEOUT 60 ENVIRONMENT
            "KETTRIX_BACKEND=fltk;KETTRIX_GUI_SCREEN=${screen};LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/gui/lsan.supp:print_suppressions=0")
    endforeach()
endforeach()
