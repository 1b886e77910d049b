# Every C++ file git tracks, checked against .clang-format, and no line past its 120 columns (the format
# leaves comments as they are written, so a long comment line would pass it):
#   cmake -DSOURCE=dir -DCLANG_FORMAT=path -P check_format.cmake
execute_process(
  COMMAND git -C ${SOURCE} ls-files -- *.cpp *.h
  OUTPUT_VARIABLE files OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR files STREQUAL "")
  message(FATAL_ERROR "no C++ files from git in ${SOURCE} (${result})")
endif()
string(REPLACE "\n" ";" files "${files}")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${files} WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE result)

# Lines of more than 120 bytes, then their columns: a character each, UTF-8's continuation bytes none.
string(REPEAT "[^\n]" 121 long_line)
string(ASCII 128 continuation_first)
string(ASCII 191 continuation_last)
set(long_lines 0)
foreach(file ${files})
  file(READ ${SOURCE}/${file} text)
  string(REGEX REPLACE "[][;]" "." text "${text}")  # the characters a CMake list would read
  string(REGEX MATCHALL "${long_line}[^\n]*" lines "${text}")
  foreach(line ${lines})
    string(REGEX REPLACE "[${continuation_first}-${continuation_last}]" "" characters "${line}")
    string(LENGTH "${characters}" columns)
    if(columns GREATER 120)
      string(FIND "${text}" "${line}" at)
      string(SUBSTRING "${text}" 0 ${at} before)
      string(REGEX MATCHALL "\n" breaks "${before}")
      list(LENGTH breaks number)
      math(EXPR number "${number} + 1")
      message("${file}:${number}: ${columns} columns")
      math(EXPR long_lines "${long_lines} + 1")
    endif()
  endforeach()
endforeach()

if(NOT result EQUAL 0)
  message(FATAL_ERROR "files above are not in the house format: run clang-format -i on them")
endif()
if(long_lines GREATER 0)
  message(FATAL_ERROR "${long_lines} lines above pass 120 columns, which clang-format leaves to us in comments")
endif()
