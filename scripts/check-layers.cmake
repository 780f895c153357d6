# Checks that the includes of the product code run one way:
#
#   core (QtCore only) < render (QtGui) < scan < widgets (the kit) < windows < shell
#
#   core     files directly in base/, database/, access/, editor/, papers/, sheets/
#   render   papers/render/, sheets/render/
#   scan     sheets/scan/ (answer sheets drawn with their code, scans read)
#   widgets  widgets/
#   windows  access/gui/, editor/gui/, papers/gui/, sheets/gui/
#   shell    app/: the program's main.cpp and app/gui/
#   cli      cli/: core, render and scan only, no Qt Widgets
#
# A file may include its own layer and the layers below it. Qt headers count
# by their module: core takes QtCore only, render, scan and cli no more than
# QtGui (scan also QtConcurrent).
#
# Across the layers the subsystems keep their own order:
#
#   base < database < access < editor < papers < sheets
#
# A file of a subsystem (its core files, windows in gui/, render/, scan/) may
# include files of its own subsystem and of those before it, never of one
# after it: papers/gui/ may use database/ and papers/, sheets/gui/ may use
# papers/gui/, but not the other way. The ground in base/ (state, status,
# progress, random generator, text helpers) comes before every subsystem. The shell,
# the widget kit and the command-line tool belong to no subsystem.
#
#   cmake -DSOURCE_DIR=<checkout> [-DQT_HEADERS=<Qt include folder>] -P scripts/check-layers.cmake
#
# Without QT_HEADERS only module-qualified Qt includes (<QtGui/QFont>) are
# recognised; with it also <QFont> and the module headers such as <QtGui>. Prints every wrong include and fails when there is one.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

set(_subsystems base app database access editor papers sheets)

# The subsystems from the bottom up, the ground first.
set(_order base database access editor papers sheets)
set(_rank_core 0)
set(_rank_render 1)
set(_rank_scan 2)
set(_rank_widgets 3)
set(_rank_windows 4)
set(_rank_shell 5)

# The layer of a file or include path relative to the checkout; empty for
# anything outside the product folders (Qt, tests, generated files).
function(layer_of path out)
  set(_layer "")
  if(path MATCHES "^app/")
    set(_layer shell)
  elseif(path MATCHES "^widgets/")
    set(_layer widgets)
  elseif(path MATCHES "^cli/")
    set(_layer cli)
  elseif(path MATCHES "^([a-z]+)/")
    list(FIND _subsystems "${CMAKE_MATCH_1}" _index)
    if(_index GREATER_EQUAL 0)
      if(path MATCHES "^[a-z]+/gui/")
        set(_layer windows)
      elseif(path MATCHES "^[a-z]+/render/")
        set(_layer render)
      elseif(path MATCHES "^[a-z]+/scan/")
        set(_layer scan)
      else()
        set(_layer core)
      endif()
    endif()
  endif()
  set(${out} "${_layer}" PARENT_SCOPE)
endfunction()

# The subsystem of a file or include path (see _order), empty for the shell,
# the widget kit, the command-line tool and anything outside the product.
function(subsystem_of path out)
  set(_subsystem "")
  if(path MATCHES "^([a-z]+)/")
    list(FIND _order "${CMAKE_MATCH_1}" _index)
    if(_index GREATER_EQUAL 0)
      set(_subsystem "${CMAKE_MATCH_1}")
    endif()
  endif()
  set(${out} "${_subsystem}" PARENT_SCOPE)
endfunction()

# The Qt module of an angle-bracket include, empty when it is not Qt's.
function(qt_module_of header out)
  set(_module "")
  if(header MATCHES "^(Qt[A-Za-z]+)/")
    set(_module "${CMAKE_MATCH_1}")
  elseif(QT_HEADERS AND header MATCHES "^Q[A-Za-z0-9]*$")
    file(GLOB _found LIST_DIRECTORIES false "${QT_HEADERS}/Qt*/${header}")
    if(_found)
      list(GET _found 0 _first)
      get_filename_component(_dir "${_first}" DIRECTORY)
      get_filename_component(_module "${_dir}" NAME)
    endif()
  endif()
  set(${out} "${_module}" PARENT_SCOPE)
endfunction()

set(_roots)
foreach(_dir IN LISTS _subsystems ITEMS widgets cli)
  list(APPEND _roots "${SOURCE_DIR}/${_dir}/*.h" "${SOURCE_DIR}/${_dir}/*.cpp")
endforeach()
file(GLOB_RECURSE _files RELATIVE "${SOURCE_DIR}" ${_roots})
list(SORT _files)

set(_problems 0)
foreach(_file IN LISTS _files)
  layer_of("${_file}" _layer)
  if(NOT _layer)
    continue()
  endif()
  subsystem_of("${_file}" _subsystem)
  list(FIND _order "${_subsystem}" _rank)
  file(STRINGS "${SOURCE_DIR}/${_file}" _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(_line IN LISTS _lines)
    set(_wrong "")
    if(_line MATCHES "\"([^\"]+)\"")
      set(_included "${CMAKE_MATCH_1}")
      layer_of("${_included}" _target)
      if(NOT _target)
        continue()
      endif()
      if(_layer STREQUAL "cli")
        if(NOT _target MATCHES "^(core|render|scan|cli)$")
          set(_wrong "cli includes ${_target}")
        endif()
      elseif(_target STREQUAL "cli" OR _rank_${_target} GREATER _rank_${_layer})
        set(_wrong "${_layer} includes ${_target}")
      endif()
      subsystem_of("${_included}" _target_subsystem)
      if(NOT _wrong AND _subsystem AND _target_subsystem)
        list(FIND _order "${_target_subsystem}" _target_rank)
        if(_target_rank GREATER _rank)
          set(_wrong "${_subsystem} includes ${_target_subsystem}")
        endif()
      endif()
    elseif(_line MATCHES "<([^>]+)>")
      set(_included "${CMAKE_MATCH_1}")
      qt_module_of("${_included}" _module)
      if(NOT _module OR _module STREQUAL "QtCore")
        continue()
      endif()
      if(_layer STREQUAL "core")
        set(_wrong "core includes ${_module}")
      elseif(_layer MATCHES "^(render|cli)$" AND NOT _module STREQUAL "QtGui")
        set(_wrong "${_layer} includes ${_module}")
      elseif(_layer STREQUAL "scan" AND NOT _module MATCHES "^(QtGui|QtConcurrent)$")
        set(_wrong "${_layer} includes ${_module}")
      endif()
    endif()
    if(_wrong)
      message("${_file}: ${_wrong}: ${_included}")
      math(EXPR _problems "${_problems} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH _files _count)
if(_problems GREATER 0)
  message(FATAL_ERROR "${_problems} include(s) against the layers")
endif()
message("layers: ${_count} files, every include runs downwards and down the subsystems")
