# Installation for hosts: the library, the stand-in runtime, lookup-sim, the
# public headers, a CMake package (find_package(lookupfield), then
# lookupfield::lookup and lookupfield::standin_runtime) and pkg-config files.
include(CMakePackageConfigHelpers)

# The targets carry their installed include folder themselves (their
# INSTALL_INTERFACE), so it is listed once in the exported targets.
if(LOOKUP_LIBRARY_ONLY)
  install(TARGETS lookup EXPORT lookupfieldTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
else()
  install(TARGETS lookup standin_runtime EXPORT lookupfieldTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()

# The public headers, a chosen list (none of them includes a database's own
# headers; each C++ one compiles as C++17 and C++20: tests/installed_headers.sh):
# for a host, the five entry points; for whoever implements a runtime, the
# operations the library calls and the numbers both sides share; for hosts
# built on the stand-in runtime, its model of values, windows and keyed files
# and how to open a file in each store this build has.
set(LOOKUP_PUBLIC_HEADERS
  exports/lookup.h
  host/host_runtime.h
  host/host_codes.h)
if(NOT LOOKUP_LIBRARY_ONLY)
  list(APPEND LOOKUP_PUBLIC_HEADERS
    standin/values/bound_value.h
    standin/values/charset.h
    standin/values/printable.h
    standin/values/windows1252.h
    standin/values/printable.h
    standin/keyed/record_store.h
    standin/keyed/store_registry.h
    standin/keyed/keyed_file.h
    standin/window/host_log.h
    standin/window/host_model.h
    standin/window/runtime_extras.h)
  if(LOOKUP_WITH_SQLITE)
    list(APPEND LOOKUP_PUBLIC_HEADERS standin/sqlite/sqlite_file.h)
  endif()
  if(LOOKUP_WITH_POSTGRES)
    list(APPEND LOOKUP_PUBLIC_HEADERS standin/postgres/postgres_file.h)
  endif()
endif()
foreach(header IN LISTS LOOKUP_PUBLIC_HEADERS)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lookupfield/${folder})
endforeach()

# A host includes the entry points and option bits as <lookupfield/lookup.h>.
install(FILES exports/lookup.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lookupfield)

set(LOOKUPFIELD_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/lookupfield)
install(EXPORT lookupfieldTargets NAMESPACE lookupfield:: DESTINATION ${LOOKUPFIELD_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/lookupfieldConfig.cmake.in
  ${PROJECT_BINARY_DIR}/lookupfieldConfig.cmake INSTALL_DESTINATION ${LOOKUPFIELD_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/lookupfieldConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/lookupfieldConfig.cmake ${PROJECT_BINARY_DIR}/lookupfieldConfigVersion.cmake
  DESTINATION ${LOOKUPFIELD_CMAKE_DIR})

# The pkg-config files name the prefix installed to (`cmake --install
# --prefix` included), so that their rpath is a plain path. They are
# written when installing, when that prefix is known.
if(LOOKUP_LIBRARY_ONLY)
  return()  # the pkg-config files name the stand-in runtime
endif()
foreach(pc lookupfield lookupfield-standin)
  install(CODE "
    set(PC_TEMPLATE \"${PROJECT_SOURCE_DIR}/cmake/${pc}.pc.in\")
    set(PC_FILE \"${pc}.pc\")
    set(PC_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
    set(PC_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
    set(PC_VERSION \"${PROJECT_VERSION}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/write_pkg_config.cmake\")")
endforeach()
