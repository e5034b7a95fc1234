# The folders' dependencies run one way: each folder's sources (its tests
# aside) include headers only from the folders beneath it. The include paths
# already refuse a header of a target that is not linked (folder_headers.cmake);
# this says the whole order in one place, and fails naming the file and the
# include that goes against it.
#
#   cmake -DSOURCE=REPOSITORY -P dependency_direction.cmake
#
# FOLDER: the folders whose headers its sources may include (itself among
# them). The lookup library and its host interface know nothing above them;
# the runtime knows only the host interface; the engine knows the runtime
# and the library; the front ends know the engine, never the scenario
# language; the scenario language and the command lines sit on top.
cmake_policy(VERSION 3.20)

set(allowed_host host)
set(allowed_lookup host lookup)
set(allowed_button host lookup button)
set(allowed_exports host lookup button exports)
set(allowed_standin host standin)
set(allowed_engine host lookup exports standin engine)
# (lookupfield/: the Qt library's public headers, front/qt/include, named as
# an application names them.)
set(allowed_front host lookup exports standin engine front lookupfield)
set(allowed_sim host lookup exports standin engine front sim)

set(wrong "")
foreach(folder host lookup button exports standin engine front sim)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE} ${SOURCE}/${folder}/*.h ${SOURCE}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    if(source MATCHES "/tests/")
      continue()
    endif()
    file(STRINGS ${SOURCE}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([a-z_]+)/.*" "\\1" included "${line}")
      if(NOT included IN_LIST allowed_${folder})
        string(STRIP "${line}" line)
        string(APPEND wrong "  ${source}: ${line} (${folder} may include only ${allowed_${folder}})\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(wrong)
  message(FATAL_ERROR "includes against the dependency order:\n${wrong}")
endif()
