# Precompiled headers: the standard and Qt headers that most sources include
# (cmake/CvnPrecompiled.h), parsed once per target instead of once per
# source. Measured cold (GCC 12): loading the 90-120 MB header costs every
# source about 0.7 s of kernel time, and the header takes 10-15 s to build
# per target. That pays only in the GUI libraries, whose sources include
# Qt's widget headers anyway (about 1.2 s less per source), and only from
# about ten sources on; the service and platform libraries and the test
# programs (compiled in batches already) built slower with it, so they go
# without. Nor did one header for all test programs pay (GoogleTest added,
# built once and taken with REUSE_FROM): reading its 120 MB cost a batch
# about as much as the parse it saved. CVN_PCH=OFF builds without any,
# which also shows a file that forgot an include.
option(CVN_PCH "Precompile the common standard and Qt headers in the large GUI libraries" ON)
set(CVN_PCH_MIN_SOURCES 10)

# cvn_precompile(<target>)
function(cvn_precompile target)
  string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${CVN_ROOT}/GUI/" gui)
  if(NOT CVN_PCH OR NOT gui EQUAL 0)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count LESS CVN_PCH_MIN_SOURCES)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${CVN_ROOT}/cmake/CvnPrecompiled.h)
endfunction()

# Test programs: their sources compile in batches (one translation unit per
# CVN_TEST_UNITY_SIZE files), since most of a test file's compile time goes
# into the headers it shares with its neighbours, and at -Og, since test
# code needs no optimising; the libraries under test keep the release level.
# Sixteen rather than eight: three large test folders compiled in 174
# CPU-s instead of 203 (7 translation units instead of 13), back to back.
set(CVN_TEST_UNITY_SIZE 16 CACHE STRING "Test sources per unity translation unit (0: no batching)")

# cvn_test_compile(<target>)
function(cvn_test_compile target)
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    target_compile_options(${target} PRIVATE -Og)
  endif()
  if(CVN_TEST_UNITY_SIZE GREATER 0)
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${CVN_TEST_UNITY_SIZE})
    # A batch includes its test files, so GCC takes each fixture in an
    # anonymous namespace for one declared in a header and warns; none is.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# CMake 3.25's moc step (AUTOMOC with Ninja) does not run again when a
# header joins a target, so a class with Q_OBJECT that a merge brings in a
# new header fails to link ("undefined reference to vtable"). Whenever the
# folder's list of sources changes, forget the step's timestamp.
function(cvn_moc_sees_new_headers target sources)
  set(known ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}_sources.txt)
  string(JOIN "\n" now ${sources})
  set(before "")
  if(EXISTS ${known})
    file(READ ${known} before)
  endif()
  if(NOT before STREQUAL now)
    file(WRITE ${known} "${now}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# Library sources compile in batches too: most of a source's compile time
# goes into the headers it shares with its neighbours. File-local names
# (anonymous namespaces, statics) must therefore be unique within a folder.
set(CVN_LIBRARY_UNITY_SIZE 8 CACHE STRING "Library sources per unity translation unit (0: no batching)")

function(cvn_library_unity target)
  if(CVN_LIBRARY_UNITY_SIZE GREATER 0)
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${CVN_LIBRARY_UNITY_SIZE})
    # As with the tests: GCC takes an included source for a header and warns
    # about every private class whose fields use file-local types.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# cvn_library(<target> [SHARED|MODULE] [TEST_NAME name] [DEPS ...] [PRIVATE_DEPS ...] [TEST_DEPS ...])
#
# Builds the sources of the calling folder (every *.cpp beside the
# CMakeLists.txt) into one library, and the sources of its tests/ subfolder
# into one GoogleTest executable labelled with the folder's name (TEST_NAME
# where two folders share a name, GUI/Export beside Service/Export).
function(cvn_library target)
  cmake_parse_arguments(A "SHARED;MODULE" "TEST_NAME" "DEPS;PRIVATE_DEPS;TEST_DEPS;EXTRA_SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(NOT cpps AND NOT A_EXTRA_SOURCES)
    # Headers only: an interface library, so that users still say what they use.
    add_library(${target} INTERFACE ${srcs})
    target_include_directories(${target} INTERFACE ${CVN_ROOT})
    target_link_libraries(${target} INTERFACE ${A_DEPS} ${A_PRIVATE_DEPS})
  else()
    set(kind STATIC)
    if(A_SHARED)
      set(kind SHARED)
    elseif(A_MODULE)
      set(kind MODULE)
    endif()
    add_library(${target} ${kind} ${srcs} ${A_EXTRA_SOURCES})
    target_include_directories(${target} PUBLIC ${CVN_ROOT})
    target_link_libraries(${target} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
    cvn_precompile(${target})
    cvn_library_unity(${target})
    cvn_moc_sees_new_headers(${target} "${srcs}")
  endif()

  # Service/Geometry -> Geometry; a second library in a subfolder,
  # Service/Geometry/Access -> GeometryAccess.
  file(RELATIVE_PATH rel ${CVN_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" ";" parts "${rel}")
  list(LENGTH parts n)
  if(n GREATER 1)
    list(REMOVE_AT parts 0)
  endif()
  string(REPLACE ";" "" folder "${parts}")
  if(A_TEST_NAME)
    set(folder ${A_TEST_NAME})
  endif()
  file(GLOB test_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(test_srcs AND BUILD_TESTING)
    set(test_target ${folder}_tests)
    add_executable(${test_target} ${test_srcs})
    target_link_libraries(${test_target} PRIVATE ${target} ${A_TEST_DEPS} cvn_test_main)
    target_compile_definitions(${test_target} PRIVATE
      CVN_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
      CVN_SOURCE_ROOT="${CVN_ROOT}")
    cvn_test_compile(${test_target})
    # One CTest entry per folder: a test process (and its QApplication) per
    # folder rather than per case keeps the suite fast on small machines.
    add_test(NAME ${test_target} COMMAND ${test_target} --gtest_brief=1)
    set_tests_properties(${test_target} PROPERTIES
      LABELS ${folder}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

# cvn_xvfb_test(<name> <target> FILTER <gtest filter> [SCREEN WxHxD]
#               LABELS <label> ENVIRONMENT <vars...>): the test <name>, the
# cases of <target> that FILTER picks, on an X server of its own
# (tools/with-xvfb.sh; without SCREEN at its default size).
function(cvn_xvfb_test name target)
  cmake_parse_arguments(A "" "FILTER;SCREEN;LABELS" "ENVIRONMENT" ${ARGN})
  set(screen)
  if(A_SCREEN)
    set(screen -s "-screen 0 ${A_SCREEN}")
  endif()
  add_test(NAME ${name}
    COMMAND ${CVN_WITH_XVFB} ${screen} $<TARGET_FILE:${target}> --gtest_filter=${A_FILTER} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    LABELS ${A_LABELS}
    ENVIRONMENT "${A_ENVIRONMENT}")
endfunction()

# cvn_x11_tests(<folder> [SCREEN WxHxD] [ENVIRONMENT ...]): the tests named
# *X11* of <folder>_tests again on X11 under Xvfb, as <folder>_tests_X11
# labelled <folder> (elsewhere they skip themselves). ENVIRONMENT defaults
# to QT_QPA_PLATFORM=xcb.
function(cvn_x11_tests folder)
  cmake_parse_arguments(A "" "SCREEN" "ENVIRONMENT" ${ARGN})
  if(NOT CVN_WITH_XVFB OR NOT TARGET ${folder}_tests)
    return()
  endif()
  if(NOT A_ENVIRONMENT)
    set(A_ENVIRONMENT QT_QPA_PLATFORM=xcb)
  endif()
  cvn_xvfb_test(${folder}_tests_X11 ${folder}_tests FILTER *X11* SCREEN "${A_SCREEN}"
    LABELS ${folder} ENVIRONMENT ${A_ENVIRONMENT})
endfunction()

# cvn_benchmark(<name> <sources...> DEPS ...): one Google Benchmark program.
function(cvn_benchmark name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  add_executable(bench_${name} ${A_UNPARSED_ARGUMENTS})
  target_link_libraries(bench_${name} PRIVATE ${A_DEPS} benchmark::benchmark)
endfunction()

# cvn_fuzz_target(<name> DEPS ...): the libFuzzer harness of one reader of
# outside input, fuzz/<name>/*.cpp (see fuzz/README.md). Every build makes
# fuzz_<name>_replay and the CTest test fuzz_<name>, which runs the harness
# over fuzz/<name>/seeds and fuzz/<name>/crashes; with CVN_FUZZ (clang) the
# fuzzer fuzz_<name> is built too.
function(cvn_fuzz_target name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(BUILD_TESTING)
    add_executable(fuzz_${name}_replay ${srcs} ${CVN_ROOT}/fuzz/FuzzLeaks.cpp)
    target_link_libraries(fuzz_${name}_replay PRIVATE ${A_DEPS} cvn_fuzz_replay_main)
    add_test(NAME fuzz_${name} COMMAND fuzz_${name}_replay ${dir}/seeds ${dir}/crashes)
    set_tests_properties(fuzz_${name} PROPERTIES LABELS Fuzz ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  if(CVN_FUZZ)
    add_executable(fuzz_${name} ${srcs} ${CVN_ROOT}/fuzz/FuzzLeaks.cpp)
    target_link_libraries(fuzz_${name} PRIVATE ${A_DEPS} cvn_fuzz_support cvn_test_leaks)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  endif()
endfunction()
