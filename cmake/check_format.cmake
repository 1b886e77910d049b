# Every C++ file git tracks, checked against .clang-format:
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
if(NOT result EQUAL 0)
  message(FATAL_ERROR "files above are not in the house format: run clang-format -i on them")
endif()
