# A whole result page through the real window's list and export buffer, side by side with the
# same pipeline in Python and one memchr pass; the peak heap counted by bench/heap_meter.cpp.
if(TARGET tolvane_test_window)
  add_executable(page_pipeline_bench ${CMAKE_CURRENT_LIST_DIR}/page_pipeline_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/heap_meter.cpp ${PROJECT_SOURCE_DIR}/tests/search/result_pages.cpp)
  target_include_directories(page_pipeline_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/search ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(page_pipeline_bench PRIVATE tolvane_search tolvane_platform_memory tolvane_test_window benchmark::benchmark)
  target_compile_definitions(page_pipeline_bench PRIVATE
    TOLVANE_PYTHON="${Python3_EXECUTABLE}" TOLVANE_PEER="${CMAKE_CURRENT_LIST_DIR}/peer/page_pipeline.py")
endif()
