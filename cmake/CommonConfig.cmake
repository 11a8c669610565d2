# One interface target carries the language level and warnings for every target. Qt's,
# Google Test's and the other libraries' headers come in as system headers (imported
# targets), so these warnings speak of our code alone.
add_library(tolve_flags INTERFACE)
target_compile_features(tolve_flags INTERFACE cxx_std_20)
target_compile_options(tolve_flags INTERFACE -Wall -Wextra -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual
                       -Wshadow -pedantic)
# CI's build (make WERROR=ON, as .ci/run does) stops at the first warning.
option(TOLVE_WERROR "Treat every warning as an error" OFF)
if(TOLVE_WERROR)
  target_compile_options(tolve_flags INTERFACE -Werror)
endif()
target_compile_definitions(tolve_flags INTERFACE QT_NO_KEYWORDS QT_DISABLE_DEPRECATED_UP_TO=0x060000)

# make test-sanitize: every target under AddressSanitizer and UndefinedBehaviorSanitizer,
# any undefined behaviour ending the program.
option(TOLVE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# make fuzz: the fuzz targets as libFuzzer programs (clang only).
option(TOLVE_FUZZ "Build the fuzz targets with libFuzzer" OFF)

set(TOLVE_LIBFUZZER OFF)
if(TOLVE_FUZZ)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
  check_cxx_source_compiles("
    #include <cstddef>
    #include <cstdint>
    extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }" TOLVE_HAVE_LIBFUZZER)
  unset(CMAKE_REQUIRED_FLAGS)
  if(TOLVE_HAVE_LIBFUZZER)
    set(TOLVE_LIBFUZZER ON)
    # The libraries are instrumented for coverage; only the fuzz programs link libFuzzer.
    target_compile_options(tolve_flags INTERFACE -fsanitize=fuzzer-no-link)
  else()
    message(WARNING "libFuzzer not found (it comes with clang: CC=clang CXX=clang++); the fuzz targets only replay their corpus")
  endif()
endif()

if(TOLVE_SANITIZE OR TOLVE_LIBFUZZER)
  # GCC leaves float-cast-overflow out of "undefined": a double too large for its integer is named.
  target_compile_options(tolve_flags INTERFACE
    -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow
    -fno-omit-frame-pointer -O1 -g1)   # -g1: the line tables that reports need, quickly built
  target_link_options(tolve_flags INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()
