#pragma once
// Sound clips from Ogg Vorbis files (content/audio), decoded whole into 16-bit samples when the
// audio device starts, so no frame waits on the disk or the decoder. A file a modder put there
// is outside input: refused with a message naming it when it is not Ogg Vorbis, has more than two
// channels, an odd sample rate, changes its layout midway, or runs longer than kMaxSeconds.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

struct OggClip {
    int channels = 1;
    int sampleRate = 0;
    std::vector<int16_t> samples;  // interleaved when stereo
    double seconds() const {
        return sampleRate > 0 ? static_cast<double>(samples.size()) / channels / sampleRate : 0;
    }
};

inline constexpr double kMaxClipSeconds = 600;
inline constexpr uintmax_t kMaxClipFileBytes = 32u << 20;

// `where` names the data in the error ("content/audio/bark.ogg").
std::optional<OggClip> decodeOgg(std::string_view bytes, const std::string& where, std::string& error);
// Only the headers, as the content check reads every file: an empty error when they are sound.
std::string probeOggFile(const std::filesystem::path& file, const std::string& where);
std::optional<OggClip> decodeOggFile(const std::filesystem::path& file, const std::string& where,
                                     std::string& error);

}  // namespace pb
