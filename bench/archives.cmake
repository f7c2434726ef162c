# The keyed-archive reader on a 50 MB tablet-app archive beside libplist's
# binary reader on the same bytes (libplist-dev: a benchmark-only peer,
# never linked into the program; tools/setup.sh installs it), and the model
# decoded from it.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(CVN_LIBPLIST QUIET IMPORTED_TARGET libplist-2.0)
endif()
if(CVN_LIBPLIST_FOUND)
  cvn_benchmark(archives ${CMAKE_CURRENT_LIST_DIR}/ArchivesBench.cpp
    DEPS cvn_tabletprojects_archive cvn_platform_archives cvn_bench_ratios PkgConfig::CVN_LIBPLIST)
else()
  message(STATUS "libplist not found: no bench_archives")
endif()
