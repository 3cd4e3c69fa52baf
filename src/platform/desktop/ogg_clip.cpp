/*
 * Turns Ogg Vorbis data into interleaved 16-bit samples, or checks only a file's headers. Both
 * file entry points load the whole file into memory under a size cap, then libvorbisfile pulls
 * from that memory through a read callback. Both apply the same channel and rate check, so a
 * layout the probe refuses is refused by the decoder too. A failure comes back as text that starts
 * with the caller's name for the data.
 */
#include "platform/desktop/ogg_clip.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

namespace pb {

namespace {

struct Reader {
    std::string_view data;
    size_t at = 0;
};

// Gives whole items only and moves the cursor past them. With 100 bytes left and 2048 items of
// size 1 asked for, it gives 100; the next call gives 0, which the library takes as the end.
size_t readCb(void* out, size_t size, size_t count, void* user) {
    auto* r = static_cast<Reader*>(user);
    if (size == 0) return 0;
    const size_t n = std::min(count, (r->data.size() - r->at) / size);
    std::memcpy(out, r->data.data() + r->at, n * size);
    r->at += n * size;
    return n;
}

}  // namespace

namespace {

// Declared only after an open call has succeeded, so ov_clear runs on a handle that was set up, on
// each return path below it.
struct Closer {
    OggVorbis_File* f;
    ~Closer() { ov_clear(f); }
};

std::string checkLayout(const vorbis_info* info, const std::string& where) {
    if (!info || info->channels < 1 || info->channels > 2) return where + ": expected one or two channels";
    if (info->rate < 8000 || info->rate > 96000)
        return where + ": sample rate " + std::to_string(info->rate) + " is outside 8000..96000";
    return {};
}

std::optional<std::string> readAll(const std::filesystem::path& file, const std::string& where,
                                   std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = where + ": cannot be read";
        return std::nullopt;
    }
    if (size > kMaxClipFileBytes) {
        error = where + ": larger than " + std::to_string(kMaxClipFileBytes >> 20) + " MiB";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    // A failed open leaves the fail bit set and is caught here. An empty file passes as an empty
    // string, which the Vorbis open then refuses.
    if (!in && !in.eof()) {
        error = where + ": cannot be read";
        return std::nullopt;
    }
    return buf.str();
}

}  // namespace

std::string probeOggFile(const std::filesystem::path& file, const std::string& where) {
    std::string error;
    auto bytes = readAll(file, where, error);
    if (!bytes) return error;
    Reader reader{*bytes};
    OggVorbis_File vf;
    const ov_callbacks callbacks{readCb, nullptr, nullptr, nullptr};
    if (ov_test_callbacks(&reader, &vf, nullptr, 0, callbacks) != 0)
        return where + ": not an Ogg Vorbis file";
    Closer closer{&vf};
    if (ov_test_open(&vf) != 0) return where + ": not an Ogg Vorbis file";
    return checkLayout(ov_info(&vf, -1), where);
}

std::optional<OggClip> decodeOgg(std::string_view bytes, const std::string& where, std::string& error) {
    Reader reader{bytes};
    OggVorbis_File vf;
    // Read straight through, as a stream: a clip is decoded whole, so nothing needs seeking, and
    // the library's scan of a seekable file's chained links is left out of reach of a bad file.
    const ov_callbacks callbacks{readCb, nullptr, nullptr, nullptr};
    if (ov_open_callbacks(&reader, &vf, nullptr, 0, callbacks) != 0) {
        error = where + ": not an Ogg Vorbis file";
        return std::nullopt;
    }
    Closer closer{&vf};
    const vorbis_info* info = ov_info(&vf, -1);
    if (std::string why = checkLayout(info, where); !why.empty()) {
        error = why;
        return std::nullopt;
    }
    OggClip clip;
    clip.channels = info->channels;
    clip.sampleRate = static_cast<int>(info->rate);
    // Counts single samples across channels: 600 s of 48000 Hz stereo is 57,600,000.
    const size_t limit = static_cast<size_t>(kMaxClipSeconds * clip.sampleRate * clip.channels);
    char buffer[16384];
    for (;;) {
        int link = 0;
        // Asks for little-endian signed 16-bit samples. The result is a byte count and may be less
        // than the buffer holds: 4096 bytes are 2048 samples, or 1024 per channel in stereo.
        const long got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &link);
        if (got == 0) break;
        if (got == OV_HOLE) continue;  // a gap in the stream; the rest still plays
        if (got < 0) {
            error = where + ": damaged Vorbis data after " + std::to_string(clip.samples.size()) + " samples";
            return std::nullopt;
        }
        // A chained file may switch layout between links, but the clip keeps one channel count and
        // one rate for its whole sample array.
        const vorbis_info* now = ov_info(&vf, link);
        if (!now || now->channels != clip.channels || now->rate != clip.sampleRate) {
            error = where + ": the channel count or sample rate changes inside the file";
            return std::nullopt;
        }
        const size_t n = static_cast<size_t>(got) / 2;
        if (clip.samples.size() + n > limit) {
            error = where + ": longer than " + std::to_string(static_cast<int>(kMaxClipSeconds)) + " seconds";
            return std::nullopt;
        }
        const size_t old = clip.samples.size();
        clip.samples.resize(old + n);
        std::memcpy(clip.samples.data() + old, buffer, n * 2);
    }
    if (clip.samples.empty()) {
        error = where + ": holds no sound";
        return std::nullopt;
    }
    return clip;
}

std::optional<OggClip> decodeOggFile(const std::filesystem::path& file, const std::string& where,
                                     std::string& error) {
    auto bytes = readAll(file, where, error);
    if (!bytes) return std::nullopt;
    return decodeOgg(*bytes, where, error);
}

}  // namespace pb
