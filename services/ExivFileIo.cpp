#include "ExivFileIo.h"

#include <exiv2/error.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>

ExivFileIo::ExivFileIo(NativeFile file, long long size, std::string path)
    : file_(file), size_(size), path_(std::move(path)) {}

ExivFileIo::~ExivFileIo() {
    munmap();
    closeFile();
}

int ExivFileIo::open() {
    opened_ = true;
    position_ = 0;
    atEnd_ = false;
    error_ = 0;
    return 0;
}

int ExivFileIo::close() {
    opened_ = false;
    return munmap();
}

namespace {

constexpr std::size_t WindowBytes = 16 * 1024;

} // namespace

long ExivFileIo::read(Exiv2::byte* buffer, long count) {
    if (count < 0 || error_)
        return 0;
    long done = 0;
    while (done < count) {
        const long long inWindow = position_ - windowAt_;
        if (inWindow >= 0 && inWindow < static_cast<long long>(windowSize_)) {
            const long taken = static_cast<long>(
                std::min<long long>(count - done, static_cast<long long>(windowSize_) - inWindow));
            std::memcpy(buffer + done, window_.data() + inWindow, static_cast<std::size_t>(taken));
            done += taken;
            position_ += taken;
            continue;
        }
        // A large read goes straight into the caller's buffer; a small one fills the window.
        const bool direct = static_cast<std::size_t>(count - done) >= WindowBytes;
        if (!direct)
            window_.resize(WindowBytes);
        Exiv2::byte* into = direct ? buffer + done : window_.data();
        const std::size_t wanted = direct ? static_cast<std::size_t>(count - done) : WindowBytes;
        const long long got = readAt(into, wanted, position_);
        if (got <= 0)
            break;
        if (direct) {
            done += got;
            position_ += got;
        } else {
            windowAt_ = position_;
            windowSize_ = static_cast<std::size_t>(got);
        }
    }
    if (done < count)
        atEnd_ = true;
    return done;
}

Exiv2::DataBuf ExivFileIo::read(long count) {
    // A length read from a damaged file may be far past its end: never more than is left.
    const long left = static_cast<long>(std::max(0LL, size_ - position_));
    Exiv2::DataBuf buffer(std::clamp(count, 0L, left));
    buffer.size_ = read(buffer.pData_, buffer.size_);
    if (count > left)
        atEnd_ = true;
    if (error_)
        throw Exiv2::Error(Exiv2::kerInputDataReadFailed);
    return buffer;
}

int ExivFileIo::getb() {
    Exiv2::byte byte = 0;
    return read(&byte, 1) == 1 ? byte : EOF;
}

int ExivFileIo::seek(long offset, Position from) {
    const long long base = from == beg ? 0 : from == cur ? position_ : size_;
    const long long to = base + offset;
    if (to < 0 || to > size_) {
        atEnd_ = to > size_;
        return 1;
    }
    position_ = to;
    atEnd_ = false;
    return 0;
}

long ExivFileIo::tell() const {
    return static_cast<long>(position_);
}

size_t ExivFileIo::size() const {
    return static_cast<size_t>(size_);
}

bool ExivFileIo::isopen() const {
    return opened_;
}

int ExivFileIo::error() const {
    return error_;
}

bool ExivFileIo::eof() const {
    return atEnd_;
}

std::string ExivFileIo::path() const {
    return path_;
}

Exiv2::byte* ExivFileIo::mmap(bool isWriteable) {
    if (isWriteable)
        throw Exiv2::Error(Exiv2::kerFunctionNotSupported, "writing to " + path_);
    if (!mapped_)
        mapped_ = mapAll();
    return static_cast<Exiv2::byte*>(mapped_);
}

int ExivFileIo::munmap() {
    if (!mapped_)
        return 0;
    const bool unmapped = unmap(mapped_);
    mapped_ = nullptr;
    return unmapped ? 0 : 1;
}

long ExivFileIo::write(const Exiv2::byte*, long) {
    return 0;
}

long ExivFileIo::write(Exiv2::BasicIo&) {
    return 0;
}

int ExivFileIo::putb(Exiv2::byte) {
    return EOF;
}

void ExivFileIo::transfer(Exiv2::BasicIo&) {
    throw Exiv2::Error(Exiv2::kerFunctionNotSupported, "writing to " + path_);
}
