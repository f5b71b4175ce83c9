# A whole result page through the real window's list and export buffer, side by side with the
# same pipeline in Python and one memchr pass; the peak heap counted by bench/heap_meter.cpp.
add_executable(page_pipeline_bench ${CMAKE_CURRENT_LIST_DIR}/page_pipeline_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/heap_meter.cpp ${PROJECT_SOURCE_DIR}/tests/search/result_pages.cpp)
target_include_directories(page_pipeline_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/search ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(page_pipeline_bench PRIVATE tolvane_search tolvane_platform_memory tolvane_test_window benchmark::benchmark)
# The Python peer runs only when the benchmark does, so its absence stops the configure instead.
set(page_pipeline_peer ${CMAKE_CURRENT_LIST_DIR}/peer/page_pipeline.py)
if(NOT EXISTS ${page_pipeline_peer})
  message(FATAL_ERROR "The page pipeline's Python peer is missing: ${page_pipeline_peer}")
endif()
target_compile_definitions(page_pipeline_bench PRIVATE
  TOLVANE_PYTHON="${Python3_EXECUTABLE}" TOLVANE_PEER="${page_pipeline_peer}")
