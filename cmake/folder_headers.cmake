# Include paths that follow the links between targets. Headers are named
# from the repository root ("standin/keyed/keyed_file.h"), but the root
# itself is on no target's include path: each target gets a folder of its
# own in the build tree, build/include/TARGET, holding a link to each source
# folder it owns under that folder's repository path. A header resolves
# only for targets that link (directly or through PUBLIC links) the target
# owning it.
#
#   lookup_folder_headers(TARGET PUBLIC|PRIVATE|INTERFACE FOLDER...)
#
# FOLDER is a path from the repository root.
function(lookup_folder_headers target scope)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  foreach(folder IN LISTS ARGN)
    set(link ${root}/${folder})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${root}>)
endfunction()
