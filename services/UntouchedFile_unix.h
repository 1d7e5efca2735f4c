// A file opened to read what it holds about itself, without marking it accessed.
#pragma once

#include "NativePath.h"

#include <string>

// Opens a regular file for reading without marking it accessed, or gives -1 and why it is not
// read. The kernel allows that only to the file's owner (or a process allowed to act as any
// owner): anyone else cannot set its times either. A link is not followed and no FIFO or device
// is waited on. `size` is the file's size.
int OpenUntouched(const NativePath& path, long long& size, std::string& whyNot);
