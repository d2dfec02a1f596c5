# kavelo_resources(<target> <script.rc> [INCLUDES <folder>...])
#
# Compiles a resource script with kavelo-rc into the target's resource
# bundle and puts it beside the target's file, named after it with ".res":
# libpravui.so gets libpravui.res, the program kavelo gets kavelo.res. That
# is where the module finds its resources at run time (LoadString,
# FindResource, dialog templates by id). Files the script names (#include,
# BITMAP, ICON, data files) are looked for beside the script, then in the
# INCLUDES folders; the bundle is rebuilt when any of them changes.
#
# Call it after the target's output name and folder are set.
function(kavelo_resources target script)
  cmake_parse_arguments(ARG "" "" "INCLUDES" ${ARGN})
  get_filename_component(script_path "${script}" ABSOLUTE)

  get_target_property(type ${target} TYPE)
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  if(type STREQUAL "EXECUTABLE")
    set(prefix "")
    get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
  else()
    set(prefix "${CMAKE_SHARED_LIBRARY_PREFIX}")
    get_target_property(folder ${target} LIBRARY_OUTPUT_DIRECTORY)
  endif()
  if(NOT folder)
    get_target_property(folder ${target} BINARY_DIR)
  endif()
  set(bundle "${folder}/${prefix}${name}.res")
  set(depfile "${CMAKE_CURRENT_BINARY_DIR}/${target}.res.d")

  set(include_args)
  foreach(include IN LISTS ARG_INCLUDES)
    get_filename_component(include_path "${include}" ABSOLUTE)
    list(APPEND include_args -I "${include_path}")
  endforeach()

  add_custom_command(OUTPUT "${bundle}"
    COMMAND kavelo-rc ${include_args} -d "${depfile}" -o "${bundle}" "${script_path}"
    DEPENDS kavelo-rc "${script_path}"
    DEPFILE "${depfile}"
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  add_custom_target(${target}_resources DEPENDS "${bundle}")
  add_dependencies(${target} ${target}_resources)
endfunction()
