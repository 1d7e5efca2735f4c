#include "Shell.h"

int ShellIconSize(bool small) {
    return small ? 16 : 32;
}
