# Installation for hosts: the library, the stand-in runtime, lookup-sim, the
# public headers, a CMake package (find_package(lookupfield), then
# lookupfield::lookup and lookupfield::standin_runtime) and pkg-config files.
include(CMakePackageConfigHelpers)

# The targets carry their installed include folder themselves (their
# INSTALL_INTERFACE), so it is listed once in the exported targets.
install(TARGETS lookup standin_runtime EXPORT lookupfieldTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

# For a host: the five entry points. For whoever implements a runtime: the
# operations the library calls. The stand-in runtime's own model, for hosts
# built on it.
install(FILES exports/lookup.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lookupfield/exports)
install(FILES host/host_runtime.h host/host_codes.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lookupfield/host)
foreach(part values keyed window sqlite)
  file(GLOB STANDIN_HEADERS ${PROJECT_SOURCE_DIR}/standin/${part}/*.h)
  install(FILES ${STANDIN_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lookupfield/standin/${part})
endforeach()
install(FILES standin/postgres/postgres_file.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lookupfield/standin/postgres)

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
foreach(pc lookupfield lookupfield-standin)
  install(CODE "
    set(PC_TEMPLATE \"${PROJECT_SOURCE_DIR}/cmake/${pc}.pc.in\")
    set(PC_FILE \"${pc}.pc\")
    set(PC_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
    set(PC_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
    set(PC_VERSION \"${PROJECT_VERSION}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/write_pkg_config.cmake\")")
endforeach()
