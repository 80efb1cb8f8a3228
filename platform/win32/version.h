// The version and maker that both programs' version blocks name.
#pragma once

#define CORVANE_VERSION_BINARY 1, 1, 0, 0
#define CORVANE_VERSION_TEXT "1.01"
#define CORVANE_COMPANY "Ondraxis, Inc."
#define CORVANE_COPYRIGHT "Copyright (C) 1999 Ondraxis, Inc."
#define CORVANE_PRODUCT "Corvane"
