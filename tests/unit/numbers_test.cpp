#include <gtest/gtest.h>

#include <cmath>

#include "run/Module1.h"
#include "run/Text.h"

namespace {

const platform::NumberSeparators kUs{L".", L","};
const platform::NumberSeparators kC{L".", L""};
const platform::NumberSeparators kGerman{L",", L"."};
const platform::NumberSeparators kFrench{L",", L"\u202F"};

struct NumberCase {
  const wchar_t* text;
  const platform::NumberSeparators* separators;
  bool numeric;
  double value;
};

class ReadNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ReadNumberTest, AcceptsOnlyRegionalNumericText) {
  const NumberCase& c = GetParam();
  double value = -12345;
  EXPECT_EQ(Module1::ReadNumber(c.text, *c.separators, value), c.numeric);
  if (c.numeric) {
    EXPECT_DOUBLE_EQ(value, c.value);
  } else {
    EXPECT_EQ(value, -12345) << "the value is left alone";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ReadNumberTest,
    ::testing::Values(NumberCase{L"2", &kUs, true, 2}, NumberCase{L"+3", &kUs, true, 3},
                      NumberCase{L"-1", &kUs, true, -1}, NumberCase{L"007", &kUs, true, 7},
                      NumberCase{L"2.5", &kUs, true, 2.5}, NumberCase{L".5", &kUs, true, 0.5},
                      NumberCase{L"2.", &kUs, true, 2}, NumberCase{L"1,000", &kUs, true, 1000},
                      NumberCase{L"1,0,0", &kUs, true, 100}, NumberCase{L"5e1", &kUs, true, 50},
                      NumberCase{L"5E+1", &kUs, true, 50}, NumberCase{L"250e-1", &kUs, true, 25},
                      NumberCase{L"1e999", &kUs, true, HUGE_VAL},
                      // not numeric
                      NumberCase{L"", &kUs, false, 0}, NumberCase{L".", &kUs, false, 0},
                      NumberCase{L"+", &kUs, false, 0}, NumberCase{L" 2", &kUs, false, 0},
                      NumberCase{L"2 ", &kUs, false, 0}, NumberCase{L"$2", &kUs, false, 0},
                      NumberCase{L"0x10", &kUs, false, 0}, NumberCase{L"&H10", &kUs, false, 0},
                      NumberCase{L"(2)", &kUs, false, 0}, NumberCase{L",100", &kUs, false, 0},
                      NumberCase{L"100,", &kUs, false, 0}, NumberCase{L"1,,0", &kUs, false, 0},
                      NumberCase{L"2e", &kUs, false, 0}, NumberCase{L"e2", &kUs, false, 0},
                      NumberCase{L"1.2.3", &kUs, false, 0}, NumberCase{L"-?", &kUs, false, 0},
                      NumberCase{L"/h", &kUs, false, 0}, NumberCase{L"2,5", &kC, false, 0},
                      NumberCase{L"1d2", &kUs, false, 0}, NumberCase{L"inf", &kUs, false, 0},
                      NumberCase{L"nan", &kUs, false, 0}, NumberCase{L"\uFF12", &kUs, false, 0},
                      // another locale's separators
                      NumberCase{L"2,5", &kGerman, true, 2.5},
                      NumberCase{L"1.000", &kGerman, true, 1000},
                      NumberCase{L"1.000,5", &kGerman, true, 1000.5},
                      NumberCase{L"2.5", &kGerman, true, 25}, NumberCase{L"2.", &kGerman, false, 0},
                      NumberCase{L"3,5e1", &kGerman, true, 35},
                      NumberCase{L"1\u202F000,5", &kFrench, true, 1000.5},
                      NumberCase{L"1 000", &kFrench, false, 0}));

struct RoundCase {
  double value;
  bool fits;
  int expected;
};

class RoundTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundTest, HalvesGoToTheEvenNeighbourAndOverflowFails) {
  const RoundCase& c = GetParam();
  if (c.fits) {
    EXPECT_EQ(Module1::RoundToInt16(c.value), c.expected);
  } else {
    EXPECT_THROW(Module1::RoundToInt16(c.value), platform::Failure);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, RoundTest,
    ::testing::Values(RoundCase{2.5, true, 2}, RoundCase{3.5, true, 4}, RoundCase{0.5, true, 0},
                      RoundCase{0.6, true, 1}, RoundCase{1.5, true, 2}, RoundCase{-2.5, true, -2},
                      RoundCase{-0.4, true, 0}, RoundCase{32767.4, true, 32767},
                      RoundCase{32767.5, false, 0}, RoundCase{-32768.5, true, -32768},
                      RoundCase{-32769, false, 0}, RoundCase{HUGE_VAL, false, 0},
                      RoundCase{NAN, false, 0}));

TEST(RoundToInt32, RangeOfThirtyTwoBits) {
  EXPECT_EQ(Module1::RoundToInt32(2147483647.0), 2147483647);
  EXPECT_EQ(Module1::RoundToInt32(2.5e6 + 0.5), 2500000);
  EXPECT_THROW(Module1::RoundToInt32(2147483647.5), platform::Failure);
  EXPECT_THROW(Module1::RoundToInt32(NAN), platform::Failure);
}

TEST(Trim, RemovesSpacesOnlyAtBothEnds) {
  EXPECT_EQ(Module1::Trim(L"  a b  "), L"a b");
  EXPECT_EQ(Module1::Trim(L"\ta\t"), L"\ta\t");
  EXPECT_EQ(Module1::Trim(L"    "), L"");
  EXPECT_EQ(Module1::Trim(L""), L"");
}

}  // namespace
