// The report's output forms, and what each decision about one is: one row a
// form, read by the command line, the program's start, the tally and the
// reader. A new form is a row here and its writer (report/Output.cpp, or a
// file of its own such as report/Html.cpp).
#pragma once

#include <string_view>

namespace report {

enum class Format { Table, Csv, Json, Html };

struct FormTraits {
  Format format;
  std::string_view name;  // --format NAME
  // Text for Windows' Notepad and Excel: CR LF line ends on Windows, and a
  // UTF-8 byte order mark where the output takes one (a file, not a pipe).
  bool windowsText;
  // The rows it can hold besides the computers: --records, --by user, --now.
  bool takesRows;
  // It needs the overview of the whole period (the page opens with it).
  bool needsOverview;
  // It has a field for each computer's doubts; the others name them on
  // standard error.
  bool tellsDoubts;
};

inline constexpr FormTraits kForms[] = {
    {Format::Table, "table", true, true, false, false},
    {Format::Csv, "csv", true, true, false, false},
    {Format::Json, "json", false, true, false, true},
    {Format::Html, "html", true, false, true, true},
};

constexpr const FormTraits& TraitsOf(Format format) {
  for (const FormTraits& form : kForms) {
    if (form.format == format) return form;
  }
  return kForms[0];
}

}  // namespace report
