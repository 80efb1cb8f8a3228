/*
 * Checks how argument text is cut into a list whose slot 0 is an empty string and whose real
 * entries start at 1. The table cases call the splitter directly with a text and a limit. The
 * later tests go through SplitArguments, which reads its text from the fake platform and reports
 * through the shared Module1::ArgCount, so they reset the fake and set that count first.
 */
#include <gtest/gtest.h>

#include "run/Module1.h"
#include "tests/fake/fake_platform.h"

namespace {

struct SplitCase {
  const wchar_t* text;
  int maxArgs;
  std::vector<std::wstring> expected;  // entries 1..count
};

class SplitterTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitterTest, SplitsAtSpacesAndTabsOnly) {
  const SplitCase& c = GetParam();
  // No case expects -1, so a splitter that leaves the count unwritten fails even on empty text.
  std::int16_t count = -1;
  const Module1::ArgList args =
      Module1::SplitArgumentText(c.text, static_cast<std::int16_t>(c.maxArgs), count);
  ASSERT_EQ(count, static_cast<std::int16_t>(c.expected.size()));
  // Fatal on a mismatch, because the loop below indexes up to args[expected.size()].
  ASSERT_EQ(args.size(), c.expected.size() + 1);
  EXPECT_EQ(args[0], L"");
  for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(args[i + 1], c.expected[i]);
  EXPECT_THROW((void)args.at(c.expected.size() + 1), std::out_of_range);
}

// Entries past the limit are dropped, not joined to the last one: "1 2 3 4" with limit 3 loses the
// 4. Quotes stay in the text and do not group words.
INSTANTIATE_TEST_SUITE_P(
    Rules, SplitterTest,
    ::testing::Values(
        SplitCase{L"", 3, {}}, SplitCase{L"  \t \t  ", 3, {}},
        SplitCase{L"  2\t\t15   y:\\logs\\disk.log", 3, {L"2", L"15", L"y:\\logs\\disk.log"}},
        SplitCase{L"1 2 3 4", 3, {L"1", L"2", L"3"}},
        SplitCase{L"1 2 3 4", 10, {L"1", L"2", L"3", L"4"}},
        SplitCase{L"3 99 \"c:\\my logs\\x.log\"", 3, {L"3", L"99", L"\"c:\\my"}},
        SplitCase{L"\"c:\\my logs\"", 3, {L"\"c:\\my", L"logs\""}},
        SplitCase{L"a,b;c\r\nd", 3, {L"a,b;c\r\nd"}},  // only space and tab separate
        SplitCase{L"/?", 3, {L"/?"}}, SplitCase{L"x", 0, {}}, SplitCase{L" a  b  ", 1, {L"a"}}));

TEST(SplitArguments, ReadsTheProcessTextAndSetsArgCountOnlyWhenItFoundSome) {
  fake::Reset();
  fake::S().argumentText = L" 2 10 ";
  Module1::ArgCount = 0;
  Module1::ArgList args = Module1::SplitArguments(3);
  EXPECT_EQ(Module1::ArgCount, 2);
  EXPECT_EQ(args.size(), 3u);

  fake::S().argumentText = L"   ";
  Module1::ArgCount = 7;
  args = Module1::SplitArguments(3);
  EXPECT_EQ(Module1::ArgCount, 7) << "a count of 0 is not stored";
  EXPECT_EQ(args.size(), 1u);
}

TEST(SplitArguments, DefaultMaximumIsTen) {
  fake::Reset();
  fake::S().argumentText = L"1 2 3 4 5 6 7 8 9 10 11 12";
  Module1::ArgCount = 0;
  const Module1::ArgList args = Module1::SplitArguments();
  EXPECT_EQ(Module1::ArgCount, 10);
  EXPECT_EQ(args.back(), L"10");
}

}  // namespace
