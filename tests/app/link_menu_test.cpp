#include "app/event_table.h"
#include "app/link_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(LinkMenu, APickNamesItsOwnItemAndOneOutsideTheMenuStopsTheProgram)
{
    std::vector<LinkMenuItem> const menu{
        {.text = "first", .picked = [] {}},
        {.text = "-", .picked = {}},
        {.text = "last", .picked = [] {}},
    };
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(&PickedItem(menu, index), &menu[static_cast<std::size_t>(index)]) << index;
    }
    // In a process of its own that runs this test alone: the test process has threads by now.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int const outside : {-1, 3, 1000}) {
        EXPECT_DEATH((void)PickedItem(menu, outside), "The link menu has no item " + std::to_string(outside))
            << outside;
    }
}

// Every item of the program's menu but the separator runs something when picked.
TEST(LinkMenu, TheProgramsItemsEachHaveAnActionButTheSeparator)
{
    EventTable const table = ProgramEventTable();
    ASSERT_EQ(table.linkMenu.size(), 6U);
    for (auto const& [text, picked] : table.linkMenu) {
        EXPECT_EQ(static_cast<bool>(picked), text != "-") << text;
    }
}

} // namespace
