# Frame benchmarks built for WebAssembly, to run under node side by side with
# the native ones (built only when asked: cmake --build build/web-build
# --target crowd_bench): the same source, web/bench's stand-in for Google
# Benchmark's interface, the content packed as in the game.
foreach(name crowd_bench)
  add_executable(${name} EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/${name}.cpp
    ${CMAKE_SOURCE_DIR}/bench/support/bench_game.cpp ${CMAKE_SOURCE_DIR}/web/bench/alloc_counter_web.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench ${CMAKE_SOURCE_DIR}/web/bench)
  target_link_libraries(${name} PRIVATE game engine ${SKYBRAWL_WEB_MIXER} ${SKYBRAWL_WEB_SDL2})
  set_target_properties(${name} PROPERTIES SUFFIX ".js")
  target_link_options(${name} PRIVATE -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sFORCE_FILESYSTEM=1
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
    "SHELL:--preload-file ${SKYBRAWL_WEB_FONT}@${SKYBRAWL_WEB_FONT}")
endforeach()
