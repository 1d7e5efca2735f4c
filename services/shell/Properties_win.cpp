#include "Shell.h"

#include <QWidget>
#include <windows.h>

#include <shellapi.h> // after windows.h, which it needs

void ShowPropertiesDialog(QWidget* window, const QString& path,
                          const std::function<void()>& refused) {
    if (path.isEmpty()) {
        refused();
        return;
    }
    const std::wstring file = path.toStdWString();
    SHELLEXECUTEINFOW request = {};
    request.cbSize = sizeof request;
    request.fMask = SEE_MASK_INVOKEIDLIST | SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    request.hwnd = window ? reinterpret_cast<HWND>(window->window()->winId()) : nullptr;
    request.lpVerb = L"properties";
    request.lpFile = file.c_str();
    request.nShow = SW_SHOWNORMAL;
    const bool shown = ShellExecuteExW(&request);
    if (request.hProcess)
        CloseHandle(request.hProcess);
    if (!shown)
        refused();
}
