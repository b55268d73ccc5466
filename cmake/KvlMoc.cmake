# moc reads the test programs without Qt's headers. Given Qt's include folders, moc reads every
# Qt header a test includes, most of the time a test's moc run takes. A test class is plain
# QObject with private slots: what moc writes for it is the same without them. (Not so for the
# program's own classes: a Qt header can add includes and registered types to their moc code,
# so their runs keep Qt's folders.)
include(${CMAKE_CURRENT_LIST_DIR}/KvlTargets.cmake)

function(kvl_moc_without_qt_headers dir)
  get_target_property(KVL_REAL_MOC Qt6::moc IMPORTED_LOCATION)
  if(NOT KVL_REAL_MOC)
    return()
  endif()
  # Every include folder Qt's modules give their users: the headers and the mkspecs.
  set(_qt_dirs "")
  foreach(m Platform Core Gui Widgets PrintSupport Network Test)
    if(TARGET Qt6::${m})
      get_target_property(_d Qt6::${m} INTERFACE_INCLUDE_DIRECTORIES)
      if(_d)
        list(APPEND _qt_dirs ${_d})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _qt_dirs)
  set(KVL_QT_INCLUDE_DIRS "")
  foreach(d IN LISTS _qt_dirs)
    if(NOT d MATCHES "\\$<")
      string(APPEND KVL_QT_INCLUDE_DIRS " \"-I${d}\"")
    endif()
  endforeach()
  set(_wrapper ${CMAKE_BINARY_DIR}/kvl-moc)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/kvl-moc.in ${_wrapper} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  kvl_targets_below(${dir} _all)
  foreach(t IN LISTS _all)
    get_target_property(_automoc ${t} AUTOMOC)
    if(_automoc)
      set_target_properties(${t} PROPERTIES AUTOMOC_EXECUTABLE ${_wrapper})
    endif()
  endforeach()
endfunction()
