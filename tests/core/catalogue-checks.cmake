# The catalogue refuses, as it compiles, a table that does not fit the grids. This compiles
# core/catalogue.cpp as it stands, which must pass, and then with one edit at a time to its
# tables, each a way to lose or misplace a row, which must fail with that check's own message
# (so that an edit which merely breaks the syntax does not count).
#
#   cmake -DCOMPILER=g++ -DCOMPILER_ID=GNU -DSOURCE=core/catalogue.cpp -DWORK=dir \
#         -P catalogue-checks.cmake   (COMPILER_ID as CMAKE_CXX_COMPILER_ID: GNU or Clang)

file(READ ${SOURCE} original)
get_filename_component(core ${SOURCE} DIRECTORY)
file(MAKE_DIRECTORY ${WORK})
set(failures)
if(COMPILER_ID STREQUAL "GNU")
    set(no_source_lines -fno-diagnostics-show-caret)
else()
    set(no_source_lines -fno-caret-diagnostics)
endif()

# compile(NAME VARIABLE): compiles the text in VARIABLE; sets `result` and `errors` in the
# caller. Without the source lines under each message, only a failed check quotes its message.
function(compile name variable)
    file(WRITE ${WORK}/${name}.cpp "${${variable}}")
    execute_process(
        COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${no_source_lines} -I${core}
                ${WORK}/${name}.cpp
        RESULT_VARIABLE result OUTPUT_VARIABLE errors ERROR_VARIABLE errors)
    set(result "${result}" PARENT_SCOPE)
    set(errors "${errors}" PARENT_SCOPE)
endfunction()

# refused(NAME REGEX REPLACEMENT MESSAGE): the source with every match of REGEX replaced must
# fail to compile, and the compiler must quote MESSAGE.
function(refused name regex replacement message)
    string(REGEX REPLACE "${regex}" "${replacement}" edited "${original}")
    if(edited STREQUAL original)
        list(APPEND failures "${name}: the edit no longer matches catalogue.cpp")
    else()
        compile(${name} edited)
        string(FIND "${errors}" "${message}" quoted)
        if(result EQUAL 0)
            list(APPEND failures "${name}: compiled")
        elseif(quoted EQUAL -1)
            list(APPEND failures "${name}: refused without \"${message}\":\n${errors}")
        else()
            message(STATUS "${name}: refused, \"${message}\"")
        endif()
    endif()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

compile(as-written original)
if(NOT result EQUAL 0)
    list(APPEND failures "as written: does not compile:\n${errors}")
endif()

set(row "\n    {") # the start of a row of the directions' table
set(extra " \"A -> B\", 1.0, \" b\"},")
set(outside "every row lies inside the 8 x 6 grids")
set(twice "no two rows for the same category and direction")

refused(first-row-lost "${row}0, 0, [^\n]*" "" "without a gap")
refused(category-emptied "${row}7, [01], [^\n]*" "" "every category has at least one direction")
refused(seventh-direction "(${row}3, 5, [^\n]*)" "\\1${row}3, 6,${extra}" "${outside}")
refused(seventh-row "(${row}3, 5, [^\n]*)" "\\1${row}3, 0,${extra}" "${twice}")
refused(direction-below "(${row}0, 1, [^\n]*)" "\\1${row}0, -1,${extra}" "${outside}")
refused(ninth-category "(${row}7, 1, [^\n]*)" "\\1${row}8, 0,${extra}" "${outside}")
refused(cell-twice "${row}4, 5," "${row}4, 4," "${twice}")
refused(text-lost "\n    \"Peso\"," "" "one text for each category")
refused(suffix-without-blank "\" mb\"}" "\"mb\"}" "a suffix that begins with a blank")

if(failures)
    list(JOIN failures "\n" failures)
    message(FATAL_ERROR "${failures}")
endif()
