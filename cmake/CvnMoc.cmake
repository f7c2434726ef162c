# moc only where there is something to moc. CMAKE_AUTOMOC gives every
# target a moc step and a mocs_compilation source, and most targets (all
# but a few dozen: the service libraries, most tests, the benchmarks and
# fuzz harnesses) have no class for moc at all. So once every folder is
# read, a target keeps AUTOMOC only when one of the files AUTOMOC would
# look at (its sources, and the header beside each source) names one of
# its macros. The files are read when CMake configures, so the first
# Q_OBJECT of a target takes a configure run (`cmake -S . -B build`, which
# the usual build command does anyway) before moc sees it.

function(cvn_names_moc_macro file regex out)
  set(${out} FALSE PARENT_SCOPE)
  if(NOT EXISTS ${file})
    return()
  endif()
  file(STRINGS ${file} hits REGEX "${regex}" LIMIT_COUNT 1)
  if(hits)
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

function(cvn_needs_moc target out)
  set(${out} TRUE PARENT_SCOPE)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(srcs ${target} SOURCES)
  get_target_property(names ${target} AUTOMOC_MACRO_NAMES)
  if(NOT names)
    set(names Q_OBJECT Q_GADGET Q_NAMESPACE Q_NAMESPACE_EXPORT)
  endif()
  list(JOIN names "|" alternatives)
  # One of the macros, or an include of what moc makes ("moc_x.cpp", "x.moc").
  set(regex "(^|[^A-Za-z0-9_])(${alternatives})([^A-Za-z0-9_]|$)|#[ \t]*include[ \t]*[\"<](moc_[^\">]*|[^\">]*[.]moc)[\">]")
  foreach(s ${srcs})
    if(s MATCHES "^\\$<")
      return()  # a generated list: leave moc on
    endif()
    if(NOT IS_ABSOLUTE ${s})
      set(s ${dir}/${s})
    endif()
    if(NOT EXISTS ${s})
      return()  # generated while building: leave moc on
    endif()
    set(files ${s})
    if(s MATCHES "\\.(cpp|cxx|cc|c\\+\\+)$")
      get_filename_component(folder ${s} DIRECTORY)
      get_filename_component(base ${s} NAME_WLE)
      foreach(ext .h .hpp .hxx .hh _p.h)
        list(APPEND files ${folder}/${base}${ext})
      endforeach()
    endif()
    foreach(f ${files})
      cvn_names_moc_macro(${f} "${regex}" found)
      if(found)
        return()
      endif()
    endforeach()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# cvn_moc_only_where_needed(<targets...>)
function(cvn_moc_only_where_needed)
  foreach(t ${ARGN})
    get_target_property(kind ${t} TYPE)
    if(NOT kind MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(automoc ${t} AUTOMOC)
    if(NOT automoc)
      continue()
    endif()
    cvn_needs_moc(${t} needed)
    if(NOT needed)
      set_target_properties(${t} PROPERTIES AUTOMOC OFF)
    endif()
  endforeach()
endfunction()
