# One warning set for every target of the project.
add_library(orvanta_warnings INTERFACE)
target_compile_options(orvanta_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                                  -Wold-style-cast -Wcast-align -Woverloaded-virtual)
if(ORVANTA_WERROR)
  target_compile_options(orvanta_warnings INTERFACE -Werror)
endif()
