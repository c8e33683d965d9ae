// The text pictures the screen tests compare grids with: a picture that passes must mean the
// cells are the same, characters and attributes.
#include "support/grid_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/grid.h"

namespace kv::testing {
namespace {

// Row 3, columns 5 to 10: "a[b" white on blue, then "\xCD" yellow on blue, then "  " on black.
platform::Grid SampleGrid() {
  platform::Grid grid;
  const platform::Cell cells[] = {{'a', 0x1F},  {'[', 0x1F}, {'b', 0x1F},
                                  {0xCD, 0x1E}, {' ', 0x07}, {' ', 0x07}};
  for (int i = 0; i < 6; ++i) grid.cells[2 * platform::kScreenColumns + 4 + i] = cells[i];
  return grid;
}

TEST(GridPicture, MarksEachChangeOfAttributeAndDoublesBrackets) {
  const platform::Grid grid = SampleGrid();
  EXPECT_EQ(GridPicture(grid, {3, 5, 3, 10}), std::vector<std::string>{"[1F]a[[b[1E]\xCD[07]  "});
  EXPECT_TRUE(GridPictureIs(grid, {3, 5, 3, 10}, {"[1F]a[[b[1E]\xCD[07]  "}));
  // The same attribute written again in the middle stands for the same cells.
  EXPECT_TRUE(GridPictureIs(grid, {3, 5, 3, 10}, {"[1F]a[1F][[b[1e]\xCD[07] [07] "}));
}

TEST(GridPicture, AnyCellThatDiffersFailsTheComparison) {
  const platform::Grid grid = SampleGrid();
  struct Case {
    const char* what;
    std::vector<std::string> picture;
    const char* said;  // in the failure message
  } cases[] = {
      {"one character", {"[1F]a[[c[1E]\xCD[07]  "}, "from column 7"},
      {"one attribute", {"[1F]a[[b[1F]\xCD[07]  "}, "from column 8"},
      {"the last cell's attribute", {"[1F]a[[b[1E]\xCD[07] [70] "}, "from column 10"},
      {"a single [ read as a mark", {"[1F]a[b[1E]\xCD[07]  "}, "is not 6 cells"},
      {"a cell too few", {"[1F]a[[b[1E]\xCD[07] "}, "is not 6 cells"},
      {"a cell too many", {"[1F]a[[b[1E]\xCD[07]   "}, "is not 6 cells"},
      {"no attribute first", {"a[[b[1E]\xCD[07]  "}, "is not 6 cells"},
      {"a mark that is not hex", {"[1G]a[[b[1E]\xCD[07]  "}, "is not 6 cells"},
      {"a row too many", {"[1F]a[[b[1E]\xCD[07]  ", "[07]      "}, "2 rows, the region 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ::testing::AssertionResult result = GridPictureIs(grid, {3, 5, 3, 10}, c.picture);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find(c.said), std::string::npos) << result.message();
  }
}

TEST(GridPicture, TheFailureShowsBothRowsWithTheirBytesEscaped) {
  const ::testing::AssertionResult result =
      GridPictureIs(SampleGrid(), {3, 5, 3, 10}, {"[1F]a[[b[1E]\xC4[07]  "});
  ASSERT_FALSE(result);
  EXPECT_NE(std::string(result.message())
                .find("row 3, from column 8:\n    expected \"[1F]a[[b[1E]\\xC4[07]  \"\n"
                      "    actual   \"[1F]a[[b[1E]\\xCD[07]  \""),
            std::string::npos)
      << result.message();
}

}  // namespace
}  // namespace kv::testing
