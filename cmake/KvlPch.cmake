# Precompiled Qt headers (cmake/kvl_pch.h). Parsing Qt's headers is most of what compiling one
# of our files costs, so:
# - a library or plug-in of several files compiles the header once for itself;
# - the test programs, one file each, share one compiled header per kind: those of the data
#   layer (no QtWidgets) and those of the windows. Their compile options are the same within a
#   kind; -Winvalid-pch (an error under KVL_WERROR) says so if one ever differs.
# Small targets (a fuzz target, a tool of one file) parse the headers as before.
set(KVL_PCH_HEADER ${CMAKE_SOURCE_DIR}/cmake/kvl_pch.h)

include(${CMAKE_CURRENT_LIST_DIR}/KvlTargets.cmake)

# Gives every target of the tree its precompiled Qt headers: a target of four files or more its
# own; the smaller ones (a test program, a fuzz target, a tool) the header of the first target
# that links exactly the same libraries, when at least one other does.
function(kvl_precompile_qt)
  kvl_targets_below(${CMAKE_SOURCE_DIR} _all)
  set(_groups "")
  foreach(t IN LISTS _all)
    get_target_property(_type ${t} TYPE)
    if(NOT _type MATCHES "^(STATIC_LIBRARY|MODULE_LIBRARY|SHARED_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(_src ${t} SOURCES)
    list(FILTER _src INCLUDE REGEX "\\.cpp$")
    list(LENGTH _src _n)
    if(_n GREATER_EQUAL 4)
      target_precompile_headers(${t} PRIVATE ${KVL_PCH_HEADER})
      continue()
    endif()
    get_target_property(_libs ${t} LINK_LIBRARIES)
    get_target_property(_opts ${t} LINK_OPTIONS)
    get_target_property(_defs ${t} COMPILE_DEFINITIONS)
    get_target_property(_copts ${t} COMPILE_OPTIONS)
    list(SORT _libs)
    string(MD5 _key "${_type};${_libs};${_opts};${_defs};${_copts}")
    if(NOT DEFINED _members_${_key})
      list(APPEND _groups ${_key})
    endif()
    list(APPEND _members_${_key} ${t})
  endforeach()
  foreach(g IN LISTS _groups)
    list(LENGTH _members_${g} _size)
    if(_size LESS 2)
      continue()
    endif()
    list(POP_FRONT _members_${g} _donor)
    target_precompile_headers(${_donor} PRIVATE ${KVL_PCH_HEADER})
    foreach(t IN LISTS _members_${g})
      target_precompile_headers(${t} REUSE_FROM ${_donor})
    endforeach()
    # Their classes' moc code is included by their one file: the file moc makes beside it is
    # empty, and loading the header for it would cost more than the file itself.
    foreach(t IN LISTS _donor _members_${g})
      get_target_property(_bin ${t} BINARY_DIR)
      set_source_files_properties(${_bin}/${t}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${t}
                                  PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endforeach()
  endforeach()
endfunction()
