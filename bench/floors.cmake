# The floors the process table holds the tool against, and the launcher that times a child
# process; plain C with nothing but libc.
add_executable(floors ${CMAKE_CURRENT_SOURCE_DIR}/floors.c)
add_executable(launcher ${CMAKE_CURRENT_SOURCE_DIR}/launcher.c)
