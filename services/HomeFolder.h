// The user's own home folder on Linux, where the Desktop and the journal are.
#pragma once

#include "NativePath.h"

// HOME where it is an absolute folder other than the root; otherwise (unset, empty, relative or
// "/", as some ways of starting a program leave it) the one the password database gives the
// running user, when that is such a folder. Empty when neither is.
NativePath UsersHomeFolder();
