#include "WinError_win.h"

#include <string>

namespace {

class WindowsErrorCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "windows"; }

    std::string message(int code) const override {
        wchar_t* text = nullptr;
        const DWORD length = FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        std::wstring wide(text ? text : L"", length);
        LocalFree(text);
        while (!wide.empty() &&
               (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L'.'))
            wide.pop_back();
        if (wide.empty())
            return "Windows error " + std::to_string(code);
        return Utf8Of(wide);
    }

    // Lets callers compare with std::errc on either platform: a sharing violation equals
    // permission_denied. Other codes keep their own number in this category.
    std::error_condition default_error_condition(int code) const noexcept override {
        switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
            return std::errc::no_such_file_or_directory;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return std::errc::permission_denied;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            return std::errc::file_exists;
        case ERROR_INVALID_PARAMETER:
        case ERROR_INVALID_NAME:
            return std::errc::invalid_argument;
        case ERROR_NOT_SUPPORTED:
            return std::errc::not_supported;
        case ERROR_DIRECTORY:
            return std::errc::not_a_directory;
        default:
            return {code, *this};
        }
    }
};

} // namespace

std::string Utf8Of(const std::wstring& wide) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

std::error_code WindowsError(DWORD code) {
    // Categories compare by address, so all codes must share this one object to compare equal.
    static const WindowsErrorCategory category;
    return {static_cast<int>(code), category};
}
