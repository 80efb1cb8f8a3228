// The window styles a shown form is created with.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/platform.h"

namespace platform {

// A popup with the form's border; a caption and its close box where the form
// has a title bar.
DWORD FormStyle(const ShownForm& form);
// A fixed dialog frame; a tool window stays out of the taskbar.
DWORD FormExStyle(const ShownForm& form);

}  // namespace platform
