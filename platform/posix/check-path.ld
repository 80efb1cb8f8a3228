/* The code a check that finds enough space runs, in one stretch after the
   PLT, so that the check maps few of the program's pages: the start-up
   code, the check's own namespaces (Module1, platform), and the parts of
   the C++ runtime they use (wide and narrow strings, new and delete, the
   runtime's start-up). Matched by name, so that no change of a function's
   signature needs this file changed; e2e.check_layout checks that every
   function `corvane 1 1` runs lies here. */
SECTIONS
{
  .text.check :
  {
    KEEP (*(SORT_NONE(.fini)))
    *Scrt1.o(.text .text.*)
    *crti.o(.text .text.*)
    *crtbeginS.o(.text .text.*)
    *(.text.startup .text.startup.*)
    *(.text._ZN7Module1* .text._ZN8platform*)
    *(.text._ZNSt7__cxx1112basic_string*)
    *(.text._Znwm .text._Znam .text._ZdlPv .text._ZdlPvm .text._ZdaPv)
    *(.text._GLOBAL__sub_I_*)
  }
}
INSERT BEFORE .text;
