# Writes a program's manual page from its own --help with help2man, run by
# the build (see lookup_manual_page in cmake/manual_pages.cmake):
#
#   cmake -DHELP2MAN=... -DPROGRAM=... -DNAME=... -DSUMMARY=... -DEXTRA=FILE.h2m
#         [-DCOMMANDS=run;demo] -DOUT=FILE.1 -P manual_page.cmake
#
# The version is the one the program prints; each of COMMANDS gets a
# section of its own with `PROGRAM COMMAND --help` as it prints it. No
# display is needed (--help and --version are answered before any).
execute_process(COMMAND ${PROGRAM} --version OUTPUT_VARIABLE version_line RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --version failed")
endif()
string(STRIP "${version_line}" version_line)
string(REGEX REPLACE ".* " "" version "${version_line}")

# help2man's include file: the fixed sections, then the commands' help.
file(READ ${EXTRA} include)
if(COMMANDS)
  string(APPEND include "\n[COMMANDS]\n")
  foreach(command IN LISTS COMMANDS)
    execute_process(COMMAND ${PROGRAM} ${command} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${PROGRAM} ${command} --help failed")
    endif()
    # Shown as printed: backslashes escaped, no line taken for a request.
    string(REPLACE "\\" "\\e" help "${help}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
    string(APPEND include ".SS \"${NAME} ${command}\"\n.nf\n${help}.fi\n")
  endforeach()
endif()
get_filename_component(folder ${OUT} DIRECTORY)
file(WRITE ${folder}/${NAME}.h2m "${include}")

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
          ${HELP2MAN} --no-info --section=1 "--name=${SUMMARY}" "--version-string=${NAME} ${version}"
          --include=${folder}/${NAME}.h2m --output=${OUT} ${PROGRAM}
  RESULT_VARIABLE status ERROR_VARIABLE said)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man could not write ${OUT}: ${said}")
endif()
