// Which skin the preview shows: skin.png first when it is a file, else the sibling game's
// default skin, never a fallback after a failure.
#include "skin/skin_preview.h"

#include <gtest/gtest.h>

#include "skin/skin_loader.h"
#include "support/recording_gui_context.h"
#include "support/temp_dir.h"
#include "support/test_png.h"

namespace zembril {
namespace {

// What lies at skin.png in the launcher's home directory before the preview is loaded.
enum class Custom { None, Valid, Broken, Directory };
// None passes no game directory at all, while MissingDefault passes one that lacks the default
// skin file.
enum class Sibling { None, MissingDefault, BrokenDefault, ValidDefault };
enum class Shown { Nothing, CustomSkin, DefaultSkin };

// Two valid skins told apart by their first pixel.
test::TestPng skin_with_red(std::uint8_t red) {
  test::TestPng png = test::rgba_pattern(64, 64);
  // The first byte of the rows is the red sample of the top-left pixel, which comes out as byte 0
  // of the decoded texture.
  png.rows[0] = red;
  return png;
}
constexpr std::uint8_t CUSTOM_RED = 11;
constexpr std::uint8_t DEFAULT_RED = 22;

// custom_skin and shown are separate expectations: a broken skin.png still sets the flag to true
// although nothing is shown.
struct Case {
  const char* name;
  Custom custom;
  Sibling sibling;
  bool custom_skin;
  Shown shown;
};

TEST(SkinPreview, ChoosesTheSourceAndNeverFallsBackAfterAFailure) {
  const Case cases[] = {
      {"no skin, no sibling", Custom::None, Sibling::None, false, Shown::Nothing},
      {"no skin, sibling without default", Custom::None, Sibling::MissingDefault, false,
       Shown::Nothing},
      {"no skin, broken default", Custom::None, Sibling::BrokenDefault, false, Shown::Nothing},
      {"no skin, default", Custom::None, Sibling::ValidDefault, false, Shown::DefaultSkin},
      {"valid skin wins over the default", Custom::Valid, Sibling::ValidDefault, true,
       Shown::CustomSkin},
      {"valid skin, no sibling", Custom::Valid, Sibling::None, true, Shown::CustomSkin},
      {"broken skin: no preview, no fallback", Custom::Broken, Sibling::ValidDefault, true,
       Shown::Nothing},
      {"directory named skin.png counts as absent", Custom::Directory, Sibling::ValidDefault, false,
       Shown::DefaultSkin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh directories for each case keep one case's files from being found by the next.
    test::TempDir home, game;
    switch (c.custom) {
      case Custom::None:
        break;
      case Custom::Valid:
        test::write_png(home.path() / "skin.png", skin_with_red(CUSTOM_RED));
        break;
      case Custom::Broken:
        test::write_file(home.path() / "skin.png", {'n', 'o', 't', ' ', 'p', 'n', 'g'});
        break;
      case Custom::Directory:
        std::filesystem::create_directory(home.path() / "skin.png");
        break;
    }
    const auto default_skin = game.path() / DEFAULT_SKIN_PATH;
    // The folders exist in each case, so MissingDefault lacks only the file itself.
    std::filesystem::create_directories(default_skin.parent_path());
    if (c.sibling == Sibling::ValidDefault)
      test::write_png(default_skin, skin_with_red(DEFAULT_RED));
    // This is a well-formed PNG of the wrong size, so the loader refuses it for its 32 x 32
    // dimensions and not for its data.
    if (c.sibling == Sibling::BrokenDefault)
      test::write_png(default_skin, test::rgba_pattern(32, 32));
    std::optional<std::filesystem::path> root;
    if (c.sibling != Sibling::None) root = game.path();

    test::RecordingGuiContext gui;
    const SkinPreview preview = load_skin_preview(home.path(), root, gui);
    EXPECT_EQ(preview.custom_skin, c.custom_skin);
    if (c.shown == Shown::Nothing) {
      EXPECT_EQ(preview.texture, nullptr);
      // A failed load must stop before the GUI context is asked for a texture, not create one and
      // drop it.
      EXPECT_EQ(gui.textures_created(), 0);
      continue;
    }
    ASSERT_NE(preview.texture, nullptr);
    EXPECT_EQ(gui.textures_created(), 1);
    // The cast to a reference throws if the texture is of another type, which fails the test
    // instead of reading a wrong object.
    auto& texture = dynamic_cast<test::RecordingTexture&>(*preview.texture);
    EXPECT_EQ(texture.width(), 64);
    EXPECT_EQ(texture.height(), 64);
    // Asserted first because the next check indexes the pixels.
    ASSERT_EQ(texture.pixels().size(), SKIN_RGBA_BYTES);
    // Both skins have the same size, so only this byte, 11 or 22, proves which file was read.
    EXPECT_EQ(texture.pixels()[0], c.shown == Shown::CustomSkin ? CUSTOM_RED : DEFAULT_RED);
  }
}

TEST(SkinPreview, ALinkToASkinCountsAsAFile) {
  test::TempDir home, elsewhere;
  test::write_png(elsewhere.path() / "mine.png", skin_with_red(CUSTOM_RED));
  std::filesystem::create_symlink(elsewhere.path() / "mine.png", home.path() / "skin.png");
  test::RecordingGuiContext gui;
  // With no sibling game given, the texture can only have come through the link.
  const SkinPreview preview = load_skin_preview(home.path(), std::nullopt, gui);
  EXPECT_TRUE(preview.custom_skin);
  EXPECT_NE(preview.texture, nullptr);
}

}  // namespace
}  // namespace zembril
