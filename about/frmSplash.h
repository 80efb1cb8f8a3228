// frmSplash, the about screen: its layout as data and its event procedures.
#pragma once

#include "about/Form.h"

namespace about {

// frmSplash's layout, without its event procedures.
Form LoadSplash();

// Wires frmSplash's event procedures (Form_KeyPress, Frame1_Click,
// B_SplashClose_Click) to the form, which must then stay where it is.
void WireEvents(Form& form);

// Loads frmSplash and shows it modally; returns once it has been unloaded.
void ShowSplash();

}  // namespace about
