#include "KeptAccess_win.h"
#include "PathText.h"
#include "Shell.h"
#include "WinPath_win.h"

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPixmap>

#include <windows.h>

#include <commctrl.h> // after windows.h, which they need
#include <objbase.h>
#include <shellapi.h>

namespace {

// The shell wants COM on the thread that asks; Qt's file dialog asks from a thread of its own.
void JoinComOnThisThread() {
    thread_local const struct Apartment {
        HRESULT joined = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        ~Apartment() {
            if (SUCCEEDED(joined))
                CoUninitialize();
        }
    } apartment;
    (void)apartment;
}

// How the shell is asked about an entry: by its name and attributes only, or as it is.
struct ShellQuestion {
    NativePath path;
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    bool byNameOnly = true;
};

// The shell takes no path over MAX_PATH; by name, the name alone tells the same.
ShellQuestion ByName(const NativePath& path, bool isDir) {
    return {path.size() < MAX_PATH ? path : FileNameOf(path),
            isDir ? DWORD(FILE_ATTRIBUTE_DIRECTORY) : DWORD(FILE_ATTRIBUTE_NORMAL), true};
}

bool Ask(const ShellQuestion& question, UINT what, SHFILEINFOW& answer, DWORD_PTR* result) {
    JoinComOnThisThread();
    answer = {};
    if (question.byNameOnly)
        what |= SHGFI_USEFILEATTRIBUTES;
    const DWORD_PTR returned =
        SHGetFileInfoW(question.path.c_str(), question.attributes, &answer, sizeof answer, what);
    if (result)
        *result = returned;
    return returned != 0;
}

// The icon at `index` of the system image list, drawn once per index and size: the list holds
// one icon per type, shared by every file of it.
QIcon ImageListIcon(HIMAGELIST list, int index, bool small) {
    static QMutex mutex;
    static QHash<int, QIcon> known[2];
    QHash<int, QIcon>& sized = known[small ? 0 : 1];
    const QMutexLocker lock(&mutex);
    if (const auto found = sized.constFind(index); found != sized.constEnd())
        return *found;
    const HICON handle = ImageList_GetIcon(list, index, ILD_TRANSPARENT);
    if (!handle)
        return {};
    QImage image = QImage::fromHICON(handle);
    DestroyIcon(handle);
    // The system's small and large icons grow with its scale; the layout's do not.
    const int size = ShellIconSize(small);
    if (!image.isNull() && image.size() != QSize(size, size))
        image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QIcon icon = image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
    sized.insert(index, icon);
    return icon;
}

QIcon IconOf(const ShellQuestion& question, bool small) {
    SHFILEINFOW answer;
    DWORD_PTR list = 0;
    if (!Ask(question, SHGFI_SYSICONINDEX | (small ? SHGFI_SMALLICON : SHGFI_LARGEICON), answer,
             &list))
        return {};
    return ImageListIcon(reinterpret_cast<HIMAGELIST>(list), answer.iIcon, small);
}

NativePath NativePathOfInfo(const QFileInfo& info) {
    return NativePathOf(QDir::toNativeSeparators(info.absoluteFilePath()));
}

// Icons and type names as Explorer shows them, decided by name and kind alone.
class NameOnlyProvider : public QAbstractFileIconProvider {
public:
    using QAbstractFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override {
        const QIcon shell = IconOf(ByName(NativePathOfInfo(info), info.isDir()), true);
        return shell.isNull() ? icon(info.isDir() ? Folder : File) : shell;
    }
    QString type(const QFileInfo& info) const override {
        SHFILEINFOW answer;
        if (!Ask(ByName(NativePathOfInfo(info), info.isDir()), SHGFI_TYPENAME, answer, nullptr) ||
            !answer.szTypeName[0])
            return QAbstractFileIconProvider::type(info);
        return QString::fromWCharArray(answer.szTypeName);
    }
};

} // namespace

QAbstractFileIconProvider& NameOnlyIconProvider() {
    static NameOnlyProvider provider;
    return provider;
}

QIcon ShellIconOf(const QString& path, bool small) {
    return path.isEmpty() ? QIcon()
                          : ShellIconOf(NativePathOf(QDir::toNativeSeparators(path)), small);
}

namespace {

bool IsVolumeRoot(const NativePath& folder) {
    wchar_t root[MAX_PATH + 1];
    if (!GetVolumePathNameW(folder.c_str(), root, MAX_PATH + 1))
        return false;
    NativePath withSeparator = folder;
    if (withSeparator.back() != L'\\')
        withSeparator += L'\\';
    return _wcsicmp(root, withSeparator.c_str()) == 0;
}

} // namespace

QIcon ShellIconOf(const NativePath& path, bool small) {
    // The attributes tell a missing path and a folder; reading them leaves every time alone.
    const DWORD attributes =
        path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(ExtendedPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return {};
    // A file goes by its name: the shell would otherwise open it (an .exe, an .ico, a shortcut)
    // for an icon of its own, which marks it as accessed and undoes a last-access time the user
    // has just set. A folder has a picture of its own only as a drive, or marked read-only or
    // system (its desktop.ini then names one): only those are asked as they are, and the shell's
    // reading them (Wine's lists them) leaves their last access as it was. The shell takes no
    // path over MAX_PATH: a folder that deep is asked by its name alone.
    const bool isDir = attributes & FILE_ATTRIBUTE_DIRECTORY;
    const bool ownPicture =
        isDir && path.size() < MAX_PATH &&
        ((attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM)) || IsVolumeRoot(path));
    ShellQuestion question = ByName(path, isDir);
    if (!ownPicture)
        return IconOf(question, small);
    question.byNameOnly = false;
    const KeptAccess kept(path);
    return IconOf(question, small);
}

QIcon ShellFolderIconOf(const NativePath& path, bool small) {
    // The shell gives special folders icons of their own; a link to a folder is one itself.
    return ShellIconOf(path, small);
}
