# Project-wide compile flags: warnings always, sanitizers on request.
add_compile_options(-Wall -Wextra)
# Debug information is written compressed: every test and benchmark program links the whole
# engine with its debug information, which is otherwise a quarter of each program on disk.
add_compile_options(-gz)
add_link_options(-gz)
if(ZODERUD_SANITIZE AND ZODERUD_TSAN)
  message(FATAL_ERROR "ZODERUD_SANITIZE and ZODERUD_TSAN cannot be combined")
endif()
# GCC's `undefined` group leaves out float-cast-overflow (a float past the range of the integer
# it is cast to), so it is named on its own.
if(ZODERUD_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
  # Linked at a fixed address: a position-independent program carries a dynamic relocation for
  # each of the sanitizers' check records, about as much again as its code and data.
  add_link_options(-no-pie)
endif()
if(ZODERUD_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
# Code that calls a sanitizer runtime's own interface (a death callback) asks for this, not for
# the interface's header, which the compiler ships whether or not a runtime is linked.
if(ZODERUD_SANITIZE OR ZODERUD_TSAN OR ZODERUD_FUZZ)
  add_compile_definitions(ZODERUD_SANITIZER_RUNTIME=1)
endif()
if(ZODERUD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZODERUD_FUZZ needs clang (libFuzzer)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
