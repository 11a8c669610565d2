# One interface target carries the language level and warnings for every target.
add_library(tolve_flags INTERFACE)
target_compile_features(tolve_flags INTERFACE cxx_std_20)
target_compile_options(tolve_flags INTERFACE -Wall -Wextra)
target_compile_definitions(tolve_flags INTERFACE QT_NO_KEYWORDS QT_DISABLE_DEPRECATED_UP_TO=0x060000)
