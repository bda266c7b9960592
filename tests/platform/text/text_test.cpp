// Regular expressions and identifiers.
#include <gtest/gtest.h>

#include "platform/text/Digest.h"
#include "platform/text/Regex.h"

namespace {

TEST(RegexTest, UnicodeClassesAndOperations) {
  text::Regex cjk("^[\\u4e00-\\u9fa5]+$");
  EXPECT_TRUE(cjk.matches("中文"));
  EXPECT_FALSE(cjk.matches("中a"));
  text::Regex han("\\p{Han}+");
  EXPECT_EQ(han.findAll("ab中文cd汉"), (std::vector<std::string>{"中文", "汉"}));
  EXPECT_EQ(han.replaceAll("ab中文cd", "*"), "ab*cd");
  text::Regex mail("[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,}", true);
  EXPECT_TRUE(mail.matches("Someone@Example.org"));
  EXPECT_FALSE(mail.matches("someone@"));
  EXPECT_TRUE(mail.search("write to a@b.io today"));
  EXPECT_EQ(text::Regex("(\\d+)-(\\d+)").replaceAll("10-20", "$2-$1"), "20-10");
  // A pattern that does not compile still gives a usable object: it matches nothing, and
  // replaceAll hands the input back unchanged.
  text::Regex broken("([a-");
  EXPECT_FALSE(broken.valid());
  EXPECT_FALSE(broken.matches("a"));
  EXPECT_EQ(broken.replaceAll("abc", "x"), "abc");
}

TEST(DigestTest, UuidText) {
  std::string u = text::makeUuid();
  EXPECT_TRUE(text::isUuidText(u));
  // Eight digits, a hyphen, four digits and a hyphen take indexes 0 to 13, so 14 is the version
  // digit.
  EXPECT_EQ(u[14], '4');  // version 4
  EXPECT_FALSE(text::isUuidText("not-a-uuid"));
  // Length and hyphens are right here; only the final g, no hex digit, spoils it.
  EXPECT_FALSE(text::isUuidText("123e4567-e89b-12d3-a456-42661417400g"));
  EXPECT_TRUE(text::isUuidText("123e4567-e89b-12d3-a456-426614174000"));
}

}  // namespace
