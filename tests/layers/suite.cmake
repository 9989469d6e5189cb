# The layers hold: a file given one target's include roots compiles with a header it may use and
# fails with a header of a layer above it (platform parts and program folders alike).
# Each case: the target, a header it may include, a header above it.
set(layer_cases
    "kettrix_platform_base\;platform/base/ascii.h\;platform/machine/machine.h"
    "kettrix_platform_machine\;platform/base/dosattr.h\;platform/dos/dos.h"
    "kettrix_platform_dos\;platform/machine/machine.h\;platform/kernel/files.h"
    "kettrix_platform_kernel\;platform/machine/machine.h\;platform/crt/crt.h"
    "kettrix_platform_crt\;platform/kernel/files.h\;platform/window/windowtree.h"
    "kettrix_platform_window\;platform/machine/besidelibrary.h\;platform/gdi/gdi.h"
    "kettrix_platform_gdi\;platform/window/windowtree.h\;platform/user/user.h"
    "kettrix_platform_user\;platform/gdi/gdi.h\;platform/afx/wnd.h"
    "kettrix_module\;platform/win16.h\;platform/kernel/files_control.h"
    "kettrix_linkdb\;platform/afx.h\;platform/machine/store.h"
    "fgutil\;platform/win16.h\;platform/machine/machine.h"
    "kettrix_engine\;platform/drivescan.h\;platform/machine/machine.h"
    "kettrix_app\;platform/afx/afxwin.h\;platform/user/dialogmgr.h")
set(layer_dir ${CMAKE_CURRENT_BINARY_DIR}/layers)
foreach(case ${layer_cases})
    list(GET case 0 target)
    foreach(kind allowed above)
        if(kind STREQUAL allowed)
            list(GET case 1 header)
        else()
            list(GET case 2 header)
        endif()
        string(MAKE_C_IDENTIFIER "${target}_${kind}" name)
        # Outside the source tree, so that the file's own folder finds nothing.
        file(WRITE ${layer_dir}/${name}.cpp "#include \"${header}\"\n")
        add_test(NAME layers.${target}.${kind}
                 COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
                         "-I$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,;-I>"
                         ${layer_dir}/${name}.cpp
                 COMMAND_EXPAND_LISTS)
        set_tests_properties(layers.${target}.${kind} PROPERTIES LABELS layers)
        if(kind STREQUAL above)
            set_tests_properties(layers.${target}.${kind} PROPERTIES WILL_FAIL ON)
        endif()
    endforeach()
endforeach()

# Program code names only the surface's headers, though their own includes reach further down.
add_test(NAME layers.program_includes_only_the_surface
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                 -P ${CMAKE_CURRENT_LIST_DIR}/surface_includes.cmake)
set_tests_properties(layers.program_includes_only_the_surface PROPERTIES LABELS layers)
