# Runs a permission case again as the unprivileged user nobody when the tests run as root
# (support/unprivileged_rerun.h).
add_library(tolvane_test_unprivileged STATIC ${CMAKE_CURRENT_LIST_DIR}/unprivileged_rerun.cpp)
target_include_directories(tolvane_test_unprivileged PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(tolvane_test_unprivileged PUBLIC GTest::gtest)
