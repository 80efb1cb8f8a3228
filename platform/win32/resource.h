// Resource identifiers shared by corvane.rc and the code.
#pragma once

#define IDI_APP 1       // the application icon: the executable's first icon group
#define IDB_LOGO 101    // the about screen's logo, magenta as its transparent colour
#define IDR_MANIFEST 1  // CREATEPROCESS_MANIFEST_RESOURCE_ID: the loader reads it
