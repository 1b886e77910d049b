# What every project in this tree builds with (the main one, and those built on their own: the packer for
# the build machine, the media generator, the builds for Wine, the fuzz targets): C++20 without
# extensions, an optimised build with debug information unless another is asked for, and the target
# zorva_defaults, whose usage requirements every target of ours takes: the warnings; on MinGW, the runtimes
# inside each .exe, since a Windows program here may need nothing but system DLLs; and with ZORVA_SANITIZED,
# AddressSanitizer and UndefinedBehaviorSanitizer, compiled and linked alike from this one setting.
include_guard(GLOBAL)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()
get_filename_component(ZORVA_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

option(ZORVA_SANITIZED "Everything runs under AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

add_library(zorva_defaults INTERFACE)
if(MSVC)
  target_compile_options(zorva_defaults INTERFACE /W4)
else()
  target_compile_options(zorva_defaults INTERFACE -Wall -Wextra)
endif()
if(MINGW)
  target_link_options(zorva_defaults INTERFACE -static -static-libgcc -static-libstdc++)
endif()
if(ZORVA_SANITIZED)
  set(sanitizers -fsanitize=address,undefined)
  # Optimised a little, so that the suites stay quick; every check stops the program.
  target_compile_options(zorva_defaults INTERFACE ${sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer -O1)
  target_link_options(zorva_defaults INTERFACE ${sanitizers})
endif()
