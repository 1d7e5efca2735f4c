// Runs under Wine for the interop test: reads or replaces the attribute bits of a path through the
// Windows build of the services. Usage: wine_probe get <path> | wine_probe set <path> <hex bits>
#include "FileAttributes.h"

#include <cstdio>
#include <cwchar>
#include <windows.h>

#include <shellapi.h> // after windows.h, which it needs

int main() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (count == 3 && std::wcscmp(args[1], L"get") == 0) {
        std::printf("0x%x\n", ReadAttributes(args[2]));
        return 0;
    }
    if (count == 4 && std::wcscmp(args[1], L"set") == 0) {
        std::error_code error;
        if (ReplaceAttributes(args[2], std::wcstoul(args[3], nullptr, 16), error))
            return 0;
        std::fprintf(stderr, "%s\n", error.message().c_str());
        return 1;
    }
    std::fprintf(stderr, "usage: wine_probe get <path> | wine_probe set <path> <hex bits>\n");
    return 2;
}
