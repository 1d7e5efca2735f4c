// What libexiv2 reads an image through: a file this program opened itself, so that the open can
// ask the system to leave the file's last-access time alone. Read only: every write fails.
#pragma once

#include "NativePath.h"

#include <exiv2/basicio.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
using NativeFile = void*; // a HANDLE
#else
using NativeFile = int; // a descriptor
#endif

class ExivFileIo : public Exiv2::BasicIo {
public:
    // The regular file at `path`, opened for reading so that reading it does not mark it
    // accessed; a link is not followed and no FIFO or device is waited on. Only a file whose
    // times this user could set is opened. Empty, with `whyNot` saying why, otherwise.
    static std::unique_ptr<ExivFileIo> OpenUntouched(const NativePath& path, std::string& whyNot);

    // Takes `file` over (closing it when destroyed); `path` only names it in messages.
    ExivFileIo(NativeFile file, long long size, std::string path);
    ~ExivFileIo() override;
    ExivFileIo(const ExivFileIo&) = delete;
    ExivFileIo& operator=(const ExivFileIo&) = delete;

    // The library opens and closes an image several times while reading it: these rewind and
    // leave the descriptor open.
    int open() override;
    int close() override;

    long read(Exiv2::byte* buffer, long count) override;
    Exiv2::DataBuf read(long count) override;
    int getb() override;
    int seek(long offset, Position from) override;
    long tell() const override;
    size_t size() const override;
    // The file itself, for a reader other than the library's (a video's).
    NativeFile nativeFile() const { return file_; }
    bool isopen() const override;
    int error() const override;
    bool eof() const override;
    std::string path() const override;
    // A private read-only mapping: its pages are read as the library touches them.
    Exiv2::byte* mmap(bool isWriteable = false) override;
    int munmap() override;

    long write(const Exiv2::byte* data, long count) override;
    long write(Exiv2::BasicIo& source) override;
    int putb(Exiv2::byte data) override;
    void transfer(Exiv2::BasicIo& source) override;

private:
    // The system's calls, one file per platform. How many bytes were read at `offset`, or -1
    // with error_ set.
    long long readAt(Exiv2::byte* into, std::size_t count, long long offset);
    // The whole file mapped for reading; throws the library's error when it cannot be.
    void* mapAll();
    // False when the mapping could not be undone.
    bool unmap(void* mapped);
    void closeFile();

    NativeFile file_;
    long long size_;
    std::string path_;
    long long position_ = 0;
    bool opened_ = false;
    bool atEnd_ = false;
    int error_ = 0;
    void* mapped_ = nullptr;
    // What was read last, so that the library's many small reads near one place (it looks for
    // each format's signature, then walks the segments) cost one system call, not one each.
    std::vector<Exiv2::byte> window_;
    long long windowAt_ = 0;
    std::size_t windowSize_ = 0;
};
