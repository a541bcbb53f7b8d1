# Writes the data tool's export layout as Markdown into OUTPUT (through WORK,
# so a failed run leaves the old file).
execute_process(COMMAND ${TOOL} export --help OUTPUT_VARIABLE layout RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "quillbox-data export --help failed: ${result}")
endif()
file(WRITE ${WORK} "# Data formats\n\nThe export layout of every data format, as `quillbox-data export --help` prints it\n(the build writes it again into its docs/ folder and a test compares the two).\n\n```text\n${layout}```\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${WORK} ${OUTPUT})
