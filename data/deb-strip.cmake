# Run by CPack on its staging tree before the package is made: removes from
# the program the sections dh_strip removes too (the compilers' .comment
# and .note), which CPack's own strip leaves.
file(GLOB programs ${CPACK_TEMPORARY_DIRECTORY}/usr/bin/*)
foreach(program ${programs})
  execute_process(COMMAND ${CPACK_TORVELLE_STRIP} --remove-section=.comment
                          --remove-section=.note ${program}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
