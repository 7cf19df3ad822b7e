# Stand-in programs that belong beside the programs that run them.

# Puts the hardware query stand-in (tools/wmic) beside `target` as wmic.exe after each build,
# where a bare "wmic.exe" is looked for first.
function(vexa_place_wmic_beside target)
  add_dependencies(${target} wmic)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:wmic> $<TARGET_FILE_DIR:${target}>/wmic.exe)
endfunction()
