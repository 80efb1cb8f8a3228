/* The code a check that finds enough space runs, in one place: written by
   bench/check-path-layout from a run of `corvane 1 1`. */
SECTIONS
{
  .text.check :
  {
    KEEP (*(SORT_NONE(.fini)))
    *Scrt1.o(.text .text.*)
    *crti.o(.text .text.*)
    *crtbeginS.o(.text .text.*)
    *(.text.startup .text.startup.*)
    *(.text._ZN8platform8FromAnsiERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE)
    *(.text._ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEE9push_backEc)
    *(.text._ZN8platform19GetDiskFreeSpaceExAEPKcPmS2_S2_)
    *(.text._ZN7Module116ReadSmallIntegerERKNSt7__cxx1112basic_stringIwSt11char_traitsIwESaIwEEERb)
    *(.text._ZN8platform6ToAnsiERKNSt7__cxx1112basic_stringIwSt11char_traitsIwESaIwEEE)
    *(.text._ZN7Module110DiskFigureENSt7__cxx1112basic_stringIwSt11char_traitsIwESaIwEEERKs)
    *(.text._ZN7Module114SplitArgumentsB5cxx11Es)
    *(.text._ZN7Module14MainEv)
    *(.text._ZN8platform16NextArgumentCharERNS_14ArgumentCursorERw)
    *(.text._Znwm)
    *(.text._ZN7Module112RoundToInt32Ed)
    *(.text._ZNSt7__cxx1112basic_stringIwSt11char_traitsIwESaIwEE9push_backEw)
    *(.text._ZN8platform9DecodeOneEPKcmRw)
    *(.text._ZNSt7__cxx1112basic_stringIwSt11char_traitsIwESaIwEE9_M_mutateEmmPKwm)
    *(.text._ZN7Module113RoundHalfEvenEd)
    *(.text._ZN7Module116WindowsDirectoryB5cxx11Ev)
    *(.text._ZN7Module112RoundToInt16Ed)
    *(.text._ZNSt7__cxx1112basic_stringIwSt11char_traitsIwESaIwEE10_M_replaceEmmPKwm)
    *(.text._GLOBAL__sub_I_eh_alloc.cc)
    *(.text._ZN8platform5ClockEv)
    *(.text._ZdlPv)
    *(.text._ZN7Module14TrimERKNSt7__cxx1112basic_stringIwSt11char_traitsIwESaIwEEE)
    *(.text._ZN8platform5StartEiPPc)
    *(.text._ZdlPvm)
    *(.text._ZN8platform20GetWindowsDirectoryAEPcj)
  }
}
INSERT BEFORE .text;
