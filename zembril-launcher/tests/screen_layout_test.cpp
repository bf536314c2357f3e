// The main screen's five rectangles, at the window's default and minimum sizes and off origin.
#include <gtest/gtest.h>

#include "ui/layout.h"

namespace zembril {
namespace {

// Checks main_screen_layout by exact coordinates, each rectangle being left, top, right, bottom.
// The panel keeps a margin of 20, and the profile card, the play button's width and the bottom
// row's height stay fixed. Extra room goes to the others: from 760 to 960 wide, the settings card
// grows from 168 to 368. The second test restates the smallest size as widths and heights.
TEST(ScreenLayoutTest, RectanglesFollowThePanel) {
  struct Case {
    ScreenRect panel;
    MainScreenLayout expected;
  };
  const Case cases[] = {
      {{0, 0, 960, 600},
       {{20, 20, 310, 580},
        {326, 20, 940, 72},
        {326, 80, 940, 446},
        {326, 462, 694, 580},
        {710, 462, 940, 580}}},
      {{0, 0, 760, 500},
       {{20, 20, 310, 480},
        {326, 20, 740, 72},
        {326, 80, 740, 346},
        {326, 362, 494, 480},
        {510, 362, 740, 480}}},
      // A panel that does not start at the origin moves everything with it.
      {{100, 50, 860, 550},
       {{120, 70, 410, 530},
        {426, 70, 840, 122},
        {426, 130, 840, 396},
        {426, 412, 594, 530},
        {610, 412, 840, 530}}},
  };
  for (const Case& c : cases) {
    // The label holds the size alone, so the second and third panels both show as 760 x 500; the
    // coordinates in a failure tell them apart.
    SCOPED_TRACE(testing::Message() << c.panel.width() << " x " << c.panel.height());
    const MainScreenLayout got = main_screen_layout(c.panel);
    EXPECT_EQ(got.profile_card, c.expected.profile_card);
    EXPECT_EQ(got.header, c.expected.header);
    EXPECT_EQ(got.news_card, c.expected.news_card);
    EXPECT_EQ(got.settings_card, c.expected.settings_card);
    EXPECT_EQ(got.play_button, c.expected.play_button);
  }
}

TEST(ScreenLayoutTest, MinimumWindowGivesTheCardSizes) {
  const MainScreenLayout l = main_screen_layout({0, 0, 760, 500});
  EXPECT_EQ(l.profile_card.width(), 290);
  EXPECT_EQ(l.profile_card.height(), 460);
  EXPECT_EQ(l.news_card.width(), 414);
  EXPECT_EQ(l.news_card.height(), 266);
  EXPECT_EQ(l.settings_card.width(), 168);
  EXPECT_EQ(l.settings_card.height(), 118);
  EXPECT_EQ(l.play_button.width(), 230);
  EXPECT_EQ(l.play_button.height(), 118);
  EXPECT_EQ(l.header.height(), 52);
}

}  // namespace
}  // namespace zembril
