// The C++ runtime's verbose terminate handler writes the exception's
// demangled name to standard error; the programs have nothing to say then,
// so this one takes its place, and with it the demangler and the printf
// machinery stay out of them: on Windows their imports (GetModuleHandleW and
// others, for the C runtime's code page) are what older Windows lacks, on
// Linux they are pages that every start of the login check would map.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
  std::abort();
}

}  // namespace __gnu_cxx
