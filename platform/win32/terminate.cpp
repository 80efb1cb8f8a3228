// The C++ runtime's verbose terminate handler writes the exception's
// demangled name to standard error; the Windows programs have nothing to say
// then, so this one takes its place, and with it the demangler and the printf
// machinery, whose imports (GetModuleHandleW and others, for the C runtime's
// code page) older Windows lacks, stay out of the programs.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
  std::abort();
}

}  // namespace __gnu_cxx
