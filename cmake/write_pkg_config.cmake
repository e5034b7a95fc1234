# Run by `cmake --install`: writes one pkg-config file for the prefix being
# installed to. Takes PC_TEMPLATE, PC_FILE, PC_LIBDIR, PC_INCLUDEDIR and
# PC_VERSION from the install script.
set(PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
foreach(dir PC_LIBDIR PC_INCLUDEDIR)
  if(IS_ABSOLUTE "${${dir}}")
    set(${dir}_PATH "${${dir}}")
  else()
    set(${dir}_PATH "\${prefix}/${${dir}}")
  endif()
endforeach()
set(destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${PC_LIBDIR}/pkgconfig")
if(IS_ABSOLUTE "${PC_LIBDIR}")
  set(destination "$ENV{DESTDIR}${PC_LIBDIR}/pkgconfig")
endif()
message(STATUS "Installing: ${destination}/${PC_FILE}")
configure_file("${PC_TEMPLATE}" "${destination}/${PC_FILE}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${destination}/${PC_FILE}")
