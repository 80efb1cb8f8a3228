// The window styles a shown form is created with.
#pragma once

#include "platform/platform.h"
#include "platform/win32/windows_header.h"

namespace platform {

// A popup with the form's border; a caption and its close box where the form
// has a title bar.
DWORD FormStyle(const ShownForm& form);
// A fixed dialog frame; a tool window stays out of the taskbar.
DWORD FormExStyle(const ShownForm& form);

}  // namespace platform
