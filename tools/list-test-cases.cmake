# Lists the test cases of one test program the way ctest would before its
# first test, so that tools/test can list them all at once, in parallel, and
# say so as each is done; ctest then finds the lists up to date and starts
# at once. Run as
#   cmake -DINCLUDE_FILE=build/tests/NAME[1]_include.cmake -P tools/list-test-cases.cmake
# The include file (GoogleTest's, discovery mode PRE_TEST) lists the cases
# under Wine when the program is newer than its list, then declares the
# tests; declaring is ctest's business, so here it declares nothing.
# GoogleTest's lister, included from a script, would take itself for a
# post-build step and list a program named by -D variables: it is included
# here as ctest includes it.
unset(CMAKE_SCRIPT_MODE_FILE)
function(add_test)
endfunction()
function(set_tests_properties)
endfunction()
include("${INCLUDE_FILE}")
