# Writes the source that names the commit kelo-bench is built from. Run at every build; the file is written only when
# the name changes, so that a build at the same commit compiles nothing again, and one at another commit only it.
#   cmake -DSOURCE_DIR=... -DOUTPUT=... -P BenchCommit.cmake
find_package(Git QUIET)
set(commit unknown)
if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} describe --always --dirty --abbrev=12
                    OUTPUT_VARIABLE described RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT failed AND described)
        set(commit ${described})
    endif()
endif()
set(text "// Written by cmake/BenchCommit.cmake at each build.\n\nnamespace kelo {\nextern const char* const BuiltFromCommit;\nconst char* const BuiltFromCommit = \"${commit}\";\n} // namespace kelo\n")
set(old "")
if(EXISTS ${OUTPUT})
    file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
    file(WRITE ${OUTPUT} "${text}")
endif()
