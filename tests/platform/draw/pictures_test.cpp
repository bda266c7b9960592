/*
 * Turns SVG text and named picture files into images and checks what comes out. Some tests hand
 * SVG bytes straight to Image::fromSVG and read pixels back, either from the image itself or from
 * an ImageContext it was painted into. Others write files into a scratch folder and ask
 * loadPicture for them by name. The fixture gives a test an empty folder and collects log lines in
 * a vector, so a silent success can be told from a fallback that was logged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/draw/Canvas.h"
#include "platform/draw/Pictures.h"

namespace {

namespace fs = std::filesystem;

// Left half red, right half blue, 10 x 10 points.
const char* kHalves =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)"
    R"(<rect width="5" height="10" fill="#FF0000"/><rect x="5" width="5" height="10" )"
    R"(fill="#0000FF"/></svg>)";

// Copies the characters without a terminating zero, so an empty string gives an empty vector.
std::vector<uint8_t> bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("pictures-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The seed is one value for the whole run, and googletest leaves it at 0 unless tests are
    // shuffled, so a run that broke off may have left this very folder behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The line comes as a view, so it is copied into a string that outlives the call.
    base::setLogSink([this](std::string_view l) { log_.emplace_back(l); });
  }
  void TearDown() override {
    // The sink holds this fixture's pointer and has to go before the fixture is destroyed.
    base::setLogSink(nullptr);
    fs::remove_all(dir_);
  }
  void write(const std::string& file, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // test loads it.
    std::ofstream(dir_ / file, std::ios::binary) << text;
  }
  std::string logText() const {
    std::string all;
    for (const auto& l : log_) all += l + "\n";
    return all;
  }

  fs::path dir_;
  std::vector<std::string> log_;
};

TEST_F(Pictures, SvgHasItsOwnSizeInPointsAndABitmapAtTheScale) {
  draw::Image img = draw::Image::fromSVG(bytes(kHalves), 2.0, "halves");
  ASSERT_TRUE(img.hasPixels());
  EXPECT_TRUE(img.isVector());
  EXPECT_EQ(img.name(), "halves");
  EXPECT_EQ(img.size().width, 10);
  EXPECT_EQ(img.size().height, 10);
  // 10 points at 2 pixels a point make 20, with the colours meeting at x = 10.
  EXPECT_EQ(img.pixelWidth(), 20);
  EXPECT_NEAR(img.pixel(3, 10).r, 1.0, 0.01);
  EXPECT_NEAR(img.pixel(17, 10).b, 1.0, 0.01);
}

// Shown twenty times its size, the picture is drawn afresh: the edge between the halves stays
// one pixel sharp, where a scaled-up bitmap would blur it over many pixels.
TEST_F(Pictures, SvgIsRenderedAtTheSizeItIsShown) {
  draw::Image img = draw::Image::fromSVG(bytes(kHalves), 1.0);
  draw::ImageContext ctx({100, 100}, 2.0);
  ctx.canvas().drawImage(img, {0, 0, 100, 100});
  draw::Image out = ctx.finish();
  ASSERT_EQ(out.pixelWidth(), 200);
  // The halves meet at 5/10 of 200 pixels, so 99 is the last red column and 100 the first blue
  // one.
  draw::Color left = out.pixel(99, 50), right = out.pixel(100, 50);
  EXPECT_NEAR(left.r, 1.0, 0.01);
  EXPECT_NEAR(left.b, 0.0, 0.01);
  EXPECT_NEAR(right.b, 1.0, 0.01);
  EXPECT_NEAR(right.r, 0.0, 0.01);
  // Stretched to a rect of another shape, the picture fills it, as a bitmap would.
  draw::ImageContext wide({100, 10}, 1.0);
  wide.canvas().setAlpha(0.5);
  wide.canvas().drawImage(img, {0, 0, 100, 10});
  draw::Image w = wide.finish();
  // Red still reads 1.0 at half alpha: pixel gives the colour without its alpha multiplied in.
  EXPECT_NEAR(w.pixel(49, 5).r, 1.0, 0.01);
  EXPECT_NEAR(w.pixel(50, 5).b, 1.0, 0.01);
  EXPECT_NEAR(w.pixel(10, 5).a, 0.5, 0.02);
}

TEST_F(Pictures, SvgOnARotatedCanvasIsDrawnToo) {
  draw::Image img = draw::Image::fromSVG(bytes(kHalves), 1.0);
  draw::ImageContext ctx({40, 40}, 1.0);
  ctx.canvas().translate(20, 20);
  // The middle of the left side, (-20, 0), turns to (0, -20) and lands at (20, 0) after the
  // translation.
  ctx.canvas().rotate(M_PI / 2);  // the left half now lies at the top
  ctx.canvas().drawImage(img, {-20, -20, 40, 40});
  draw::Image out = ctx.finish();
  EXPECT_NEAR(out.pixel(20, 5).r, 1.0, 0.02);
  EXPECT_NEAR(out.pixel(20, 35).b, 1.0, 0.02);
}

TEST_F(Pictures, UnusableDocumentsAreRefusedWithTheReason) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"not SVG", "\x89PNG not really"},
      {"unclosed", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect)"},
      {"no size", R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="5" height="5"/></svg>)"},
      {"huge", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100000" height="10"/>)"},
      {"too big a file", std::string(5 << 20, ' ')},
  };
  for (const auto& c : cases) {
    // Declared inside the loop so that a reason from the case before cannot satisfy the check.
    std::string why;
    draw::Image img = draw::Image::fromSVG(bytes(c.text), 2.0, "x", &why);
    EXPECT_TRUE(img.isNull()) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

TEST_F(Pictures, FolderGivesTheSvgOfTheName) {
  write("dot.svg", kHalves);
  draw::Image dot = draw::loadPicture(dir_, "dot", 2.0);
  EXPECT_TRUE(dot.isVector());
  EXPECT_EQ(dot.name(), "dot");
  EXPECT_EQ(dot.pixelWidth(), 20);
  EXPECT_TRUE(log_.empty()) << logText();
}

TEST_F(Pictures, NameWithoutAPictureGivesAPlaceholderAndALogLineNamingIt) {
  write("broken.svg", "<svg");
  write("bitmap.png", "\x89PNG");  // only an SVG source is a picture
  fs::create_directories(dir_ / "sub");
  write("sub/deeper.svg", kHalves);
  struct Case {
    const char* name;
    const char* logged;
  };
  // A file that exists but cannot be read is logged by its file name, the others by the quoted
  // name asked for. "sub/deeper" has a good file behind it and still gets the placeholder, so a
  // name does not reach into subfolders.
  const Case cases[] = {{"missing", "\"missing\""},
                        {"broken", "broken.svg"},
                        {"bitmap", "\"bitmap\""},
                        {"sub/deeper", "\"sub/deeper\""},
                        {"../x", "\"../x\""}};
  for (const auto& c : cases) {
    log_.clear();
    draw::Image img = draw::loadPicture(dir_, c.name, 2.0);
    EXPECT_TRUE(img.isPlaceholder()) << c.name;
    EXPECT_EQ(img.name(), c.name);
    EXPECT_NE(logText().find(c.logged), std::string::npos) << c.name << ": " << logText();
  }
  // The broken file's line says why, and the fallback line names the picture.
  log_.clear();
  draw::loadPicture(dir_, "broken", 2.0);
  ASSERT_EQ(log_.size(), 2u) << logText();
  EXPECT_NE(log_[1].find("\"broken\""), std::string::npos);
  // An empty name gives a null image, not a placeholder.
  EXPECT_TRUE(draw::loadPicture(dir_, "", 2.0).isNull());
}

}  // namespace
