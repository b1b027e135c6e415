# Third-party code: whisper.cpp (built from source) and the ONNX Runtime CPU library.
include(FetchContent)

set(SONAVRA_THIRD_PARTY "${CMAKE_SOURCE_DIR}/../shared/third_party" CACHE PATH
    "Folder with offline copies of third-party sources")
get_filename_component(SONAVRA_THIRD_PARTY "${SONAVRA_THIRD_PARTY}" ABSOLUTE)

# whisper.cpp 1.9.3, static, CPU only, without its examples and tests.
set(_whisper_offline "${SONAVRA_THIRD_PARTY}/whisper.cpp-1.9.3")
if(EXISTS "${_whisper_offline}/CMakeLists.txt")
  set(FETCHCONTENT_SOURCE_DIR_WHISPER "${_whisper_offline}" CACHE PATH "" FORCE)
elseif(NOT FETCHCONTENT_SOURCE_DIR_WHISPER)
  execute_process(COMMAND git ls-remote --exit-code https://github.com/ggml-org/whisper.cpp refs/tags/v1.9.3
                  RESULT_VARIABLE _whisper_reachable OUTPUT_QUIET ERROR_QUIET TIMEOUT 20)
  if(NOT _whisper_reachable EQUAL 0)
    message(FATAL_ERROR "whisper.cpp 1.9.3 is needed: neither ${_whisper_offline} exists nor can "
                        "github.com/ggml-org/whisper.cpp be reached. Set SONAVRA_THIRD_PARTY to the offline copy.")
  endif()
endif()
set(BUILD_SHARED_LIBS OFF CACHE BOOL "" FORCE)
set(WHISPER_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(WHISPER_BUILD_EXAMPLES OFF CACHE BOOL "" FORCE)
set(WHISPER_BUILD_SERVER OFF CACHE BOOL "" FORCE)
set(WHISPER_CURL OFF CACHE BOOL "" FORCE)
set(WHISPER_SDL2 OFF CACHE BOOL "" FORCE)
set(GGML_CUDA OFF CACHE BOOL "" FORCE)
set(GGML_VULKAN OFF CACHE BOOL "" FORCE)
set(GGML_METAL OFF CACHE BOOL "" FORCE)
FetchContent_Declare(whisper
  GIT_REPOSITORY https://github.com/ggml-org/whisper.cpp
  GIT_TAG 371b5a7561823ab2bb32142d2751e35e7534727b # v1.9.3
  SYSTEM)
FetchContent_MakeAvailable(whisper)
# Linked statically into our programs: an install carries none of its libraries or headers.
set_property(DIRECTORY "${whisper_SOURCE_DIR}" PROPERTY EXCLUDE_FROM_ALL TRUE)

# ONNX Runtime 1.31.1: headers from the offline copy, the library from scripts/setup.
set(SONAVRA_ORT_DIR "${CMAKE_SOURCE_DIR}/build/third_party/onnxruntime" CACHE PATH
    "Folder holding libonnxruntime.so.1 (scripts/setup puts it there)")
set(_ort_headers "${SONAVRA_THIRD_PARTY}/onnxruntime-headers-1.22.2/include")
if(EXISTS "${SONAVRA_ORT_DIR}/libonnxruntime.so.1" AND EXISTS "${_ort_headers}/onnxruntime_cxx_api.h")
  add_library(onnxruntime SHARED IMPORTED GLOBAL)
  set_target_properties(onnxruntime PROPERTIES
    IMPORTED_LOCATION "${SONAVRA_ORT_DIR}/libonnxruntime.so.1"
    IMPORTED_SONAME "libonnxruntime.so.1"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_ort_headers}"
    INTERFACE_INCLUDE_DIRECTORIES "${_ort_headers}")
  add_library(onnxruntime::onnxruntime ALIAS onnxruntime)
  list(APPEND CMAKE_BUILD_RPATH "${SONAVRA_ORT_DIR}")
  install(FILES "${SONAVRA_ORT_DIR}/libonnxruntime.so.1" DESTINATION "${SONAVRA_INSTALL_LIBDIR}")
else()
  message(FATAL_ERROR "ONNX Runtime is missing: run scripts/setup (expects ${SONAVRA_ORT_DIR}/libonnxruntime.so.1 "
                      "and ${_ort_headers}).")
endif()

find_package(PkgConfig REQUIRED)
