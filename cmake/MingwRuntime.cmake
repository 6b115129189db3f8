# The mingw-w64 runtime DLLs the program and Qt were built against (the posix
# thread model's): VEXILO_MINGW_RUNTIME_DLLS.
include_guard(GLOBAL)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
  OUTPUT_VARIABLE stdcxx_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_seh-1.dll
  OUTPUT_VARIABLE gcc_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
find_file(WINPTHREAD_DLL libwinpthread-1.dll PATHS /usr/x86_64-w64-mingw32/lib NO_DEFAULT_PATH
  NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(VEXILO_MINGW_RUNTIME_DLLS ${stdcxx_dll} ${gcc_dll} ${WINPTHREAD_DLL} CACHE INTERNAL "")
