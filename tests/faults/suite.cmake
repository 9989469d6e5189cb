# The fault and race harness: the built tool killed, run twice at once and on failing disks;
# restore_test.cpp kills restores at random points.
kettrix_test_suite(faults kettrix_app)
if(TARGET faults_tests AND TARGET kettrix)
    add_dependencies(faults_tests kettrix)
endif()
