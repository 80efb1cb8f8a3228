// The whole run on the fake platform, with fuzzed arguments, environment,
// geometry, names, clock and separators: at most one box, at most one
// record, and that record a single line.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "run/Module1.h"
#include "tests/fake/fake_platform.h"

namespace {

std::wstring Widen(const std::string& s) {
  std::wstring out;
  for (unsigned char c : s) out.push_back(static_cast<wchar_t>(c));
  return out;
}

std::wstring Separator(FuzzedDataProvider& in) {
  static const wchar_t* kChoices[] = {L"/", L".", L"-", L":", L",", L"", L"\u00a0", L"\r\n"};
  if (in.ConsumeBool()) return Widen(in.ConsumeRandomLengthString(3));
  return kChoices[in.ConsumeIntegralInRange<int>(0, 7)];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  fake::Reset();
  fake::State& s = fake::S();
  s.argumentText = Widen(in.ConsumeRandomLengthString(64));
  if (in.ConsumeBool()) s.environment[L"USER"] = Widen(in.ConsumeRandomLengthString(16));
  if (in.ConsumeBool()) s.environment[L"USERNAME"] = Widen(in.ConsumeRandomLengthString(16));
  if (in.ConsumeBool()) s.userName = in.ConsumeRandomLengthString(300);
  if (in.ConsumeBool()) s.computerName = in.ConsumeRandomLengthString(300);
  if (in.ConsumeBool())
    s.windowsDirectory = in.ConsumeRandomLengthString(300);
  else if (in.ConsumeBool())
    s.windowsDirectory = std::nullopt;
  const std::string root = in.ConsumeBool() ? std::string("C:\\") : in.ConsumeRandomLengthString(4);
  s.volumes[root] = {in.ConsumeIntegral<std::uint32_t>(), in.ConsumeIntegral<std::uint32_t>(),
                     in.ConsumeIntegral<std::uint32_t>(), in.ConsumeIntegral<std::uint32_t>()};
  s.separators = {Separator(in), Separator(in), Separator(in), Separator(in)};
  s.clock = {{in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>(),
              in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>()}};
  s.boxFails = in.ConsumeBool();
  s.appendFails = in.ConsumeBool();

  Module1::Main();

  if (s.boxes.size() > 1 || s.appends.size() > 1) std::abort();
  for (const fake::Box& box : s.boxes) {
    if (box.caption != L"Corvane" || box.style != 16) std::abort();
  }
  for (const fake::Append& a : s.appends) {
    for (wchar_t c : a.record) {
      if (c == L'\r' || c == L'\n' || ((c < 32 && c != L'\t') || c == 127)) std::abort();
    }
  }
  return 0;
}
