# Manual pages made from the programs' own --help by help2man (Debian:
# help2man), installed into share/man/man1. Where help2man is missing the
# pages are left out with a message; sanitized and fuzzing builds, which
# are never installed, leave them out too.
find_program(LOOKUP_HELP2MAN help2man)
if(NOT LOOKUP_HELP2MAN AND NOT LOOKUP_SANITIZE AND NOT LOOKUP_FUZZ)
  message(STATUS "help2man not found: the manual pages are left out (apt-get install help2man)")
endif()

# lookup_manual_page(TARGET SUMMARY [COMMANDS COMMAND...]): TARGET's page,
# with docs/man/TARGET.h2m's sections after its help and, for each
# COMMAND, that command's help.
function(lookup_manual_page target summary)
  if(NOT LOOKUP_HELP2MAN OR LOOKUP_SANITIZE OR LOOKUP_FUZZ)
    return()
  endif()
  cmake_parse_arguments(PAGE "" "" "COMMANDS" ${ARGN})
  set(extra ${PROJECT_SOURCE_DIR}/docs/man/${target}.h2m)
  set(page ${PROJECT_BINARY_DIR}/man/${target}.1)
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${LOOKUP_HELP2MAN} -DPROGRAM=$<TARGET_FILE:${target}> -DNAME=${target}
            -DSUMMARY=${summary} -DEXTRA=${extra} "-DCOMMANDS=${PAGE_COMMANDS}" -DOUT=${page}
            -P ${PROJECT_SOURCE_DIR}/cmake/manual_page.cmake
    DEPENDS ${target} ${extra} ${PROJECT_SOURCE_DIR}/cmake/manual_page.cmake
    VERBATIM)
  add_custom_target(${target}_manual_page ALL DEPENDS ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
