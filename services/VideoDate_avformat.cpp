/*
 * Has libavformat parse a movie's header through a descriptor the caller opened, and turns the
 * creation date found there into an instant. openedHeader ties readPacket and seekTo to a Source
 * on ReadVideoDate's stack, which must therefore outlive the context. ReadVideoDate copies the two
 * tags out, calls closeHeader and only then has InstantOfIsoDate parse one of them.
 */
#include "VideoDate.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// The reads go to this program's own descriptor, so that the file is not marked accessed.
struct Source {
    int descriptor;
    long long size;
    // Kept here because pread neither uses nor moves the descriptor's own offset.
    long long position = 0;
};

int readPacket(void* opaque, std::uint8_t* buffer, int wanted) {
    auto& source = *static_cast<Source*>(opaque);
    for (;;) {
        const ssize_t got = pread(source.descriptor, buffer, static_cast<std::size_t>(wanted),
                                  static_cast<off_t>(source.position));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return AVERROR(errno);
        // libavformat expects this code at the end of the data, not a count of 0.
        if (got == 0)
            return AVERROR_EOF;
        source.position += got;
        return static_cast<int>(got);
    }
}

std::int64_t seekTo(void* opaque, std::int64_t offset, int whence) {
    auto& source = *static_cast<Source*>(opaque);
    // A question about the size, not a move: the position must stay as it is.
    if (whence & AVSEEK_SIZE)
        return source.size;
    const std::int64_t base = (whence & ~AVSEEK_FORCE) == SEEK_CUR   ? source.position
                              : (whence & ~AVSEEK_FORCE) == SEEK_END ? source.size
                                                                     : 0;
    // A position past the end is accepted; the next read there reports the end of the file.
    if (base + offset < 0)
        return AVERROR(EINVAL);
    source.position = base + offset;
    return source.position;
}

// Whether the file begins as a movie does: a box of one of the kinds that open one.
bool beginsAsMovie(int descriptor) {
    char head[8];
    // A box starts with four bytes of size, then its four-letter kind, hence the comparison at
    // head + 4.
    if (pread(descriptor, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head))
        return false;
    for (const char* kind : {"ftyp", "moov", "mdat", "wide", "free", "skip", "pnot"})
        if (std::memcmp(head + 4, kind, 4) == 0)
            return true;
    return false;
}

// Reads nothing but the boxes the header is made of, and says nothing on the standard error.
AVFormatContext* openedHeader(Source& source, int& error) {
    // A static initializer runs once; the log level it sets holds for the whole process.
    static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
    (void)quiet;
    constexpr int BufferBytes = 16 * 1024;
    auto* buffer = static_cast<unsigned char*>(av_malloc(BufferBytes));
    AVIOContext* io =
        buffer ? avio_alloc_context(buffer, BufferBytes, 0, &source, readPacket, nullptr, seekTo)
               : nullptr;
    AVFormatContext* context = io ? avformat_alloc_context() : nullptr;
    // Any of the three allocations may have failed. Once the reader exists the buffer is freed
    // through it, because libavformat may have replaced the one passed in.
    if (!context) {
        if (io)
            av_freep(&io->buffer);
        else
            av_free(buffer);
        avio_context_free(&io);
        error = AVERROR(ENOMEM);
        return nullptr;
    }
    context->pb = io;
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary* options = nullptr;
    // A chapter track would be read from the streams.
    av_dict_set(&options, "ignore_chapters", "1", 0);
    error = avformat_open_input(&context, nullptr, av_find_input_format("mov"), &options);
    av_dict_free(&options);
    if (error < 0) {
        // A failed open has freed the context, never the reader it was given.
        av_freep(&io->buffer);
        avio_context_free(&io);
        return nullptr;
    }
    return context;
}

void closeHeader(AVFormatContext* context) {
    // Fetched first, since closing frees the context but leaves a custom reader to its owner.
    AVIOContext* io = context->pb;
    avformat_close_input(&context);
    av_freep(&io->buffer);
    avio_context_free(&io);
}

std::string valueOf(const AVFormatContext* context, const char* key) {
    const AVDictionaryEntry* entry = av_dict_get(context->metadata, key, nullptr, 0);
    // Copied, because the entry is freed with the context.
    return entry ? std::string(entry->value) : std::string();
}

} // namespace

DateTaken ReadVideoDate(NativeFile descriptor, long long size) {
    DateTaken taken;
    Source source{descriptor, size};
    int error = 0;
    AVFormatContext* context = openedHeader(source, error);
    if (!context) {
        // The first bytes are looked at only after a failed open, to choose the reason.
        taken.whyNone = !beginsAsMovie(descriptor)
                            ? "it is not a video of a kind that holds a date taken"
                            : "its movie header is missing or damaged (the file may be cut short)";
        return taken;
    }
    const std::string apple = valueOf(context, "com.apple.quicktime.creationdate");
    const std::string header = valueOf(context, "creation_time");
    closeHeader(context);
    // Once present, Apple's date is final: if it is malformed its reason is returned, and the
    // header's time is not tried.
    if (!apple.empty())
        return InstantOfIsoDate(apple);
    if (!header.empty())
        return InstantOfIsoDate(header);
    taken.whyNone = "its movie header holds no creation date";
    return taken;
}
