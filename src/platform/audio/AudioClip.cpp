/*
 * Reads RIFF WAV bytes into interleaved float samples, and converts clip references to and from
 * scene-file JSON. The reader loads the file whole, walks its chunks to collect the format fields
 * and the position of the sample data, and converts after the walk, when both are known. Decoding
 * a reference stores just its path; AudioResources::resolve loads the clip later and fills in the
 * pointer.
 */
#include "platform/audio/AudioClip.h"

#include <cstring>
#include <fstream>

namespace hw {

std::shared_ptr<AudioClip> AudioClip::silent(std::string name, float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    // A negative or NaN length becomes 0, since both fail the comparison. The sample rate and
    // channel count stay 0, so frames() is 0 although the clip has a length.
    c->length = seconds > 0.f ? seconds : 0.f;
    return c;
}

namespace {

uint32_t le32(const unsigned char* p) {
    // Built from single bytes, so the result depends neither on the machine's byte order nor on
    // alignment: 44 AC 00 00 gives 0xAC44, or 44100.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

std::shared_ptr<AudioClip> AudioClip::readWav(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return nullptr;
    }
    // In one read: byte by byte through the stream took as long as the decoding.
    std::vector<unsigned char> bytes;
    in.seekg(0, std::ios::end);
    const std::streamoff fileSize = in.tellg();
    in.seekg(0, std::ios::beg);
    // An empty file gives 0 and a failed tellg() gives -1; both leave the buffer empty, and the
    // header check below rejects it.
    if (fileSize > 0) {
        bytes.resize(size_t(fileSize));
        in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
        // Drops the tail that a short read did not fill.
        bytes.resize(size_t(in.gcount()));
    }
    // The size test comes first because the two comparisons read up to byte 12.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = file.string() + " is not a WAV file";
        return nullptr;
    }
    int format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    for (size_t pos = 12; pos + 8 <= bytes.size();) {
        const unsigned char* chunk = bytes.data() + pos;
        const size_t size = le32(chunk + 4);
        const size_t body = pos + 8;
        // A chunk may claim more bytes than the file holds. Clipping to what is there lets a
        // truncated file still yield the samples it has.
        const size_t avail = std::min(size, bytes.size() - body);
        // The last field read here ends 16 bytes into the body; the sub-format read below ends at
        // 26, hence the second test.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && avail >= 16) {
            format = le16(chunk + 8);
            channels = le16(chunk + 10);
            rate = le32(chunk + 12);
            bits = le16(chunk + 22);
            // WAVE_FORMAT_EXTENSIBLE keeps the real format in the sub-format's first bytes.
            if (format == 0xFFFE && avail >= 26) format = le16(chunk + 32);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Just noted here, since the format chunk may still follow.
            data = bytes.data() + body;
            dataSize = avail;
        }
        // Chunk bodies are padded to an even length: a size of 5 moves on by 6.
        pos = body + size + (size & 1);
    }
    const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == 3 && bits == 32;
    // A file without a usable format chunk still has format 0 and fails here. An empty data chunk
    // passes and gives a clip with no samples.
    if (!data || channels <= 0 || rate == 0 || (!pcm && !flt)) {
        error = file.string() + ": unsupported WAV (format " + std::to_string(format) + ", " +
                std::to_string(bits) + " bits)";
        return nullptr;
    }
    const size_t step = size_t(bits / 8);
    // Rounds down to whole frames: 10 bytes of 16-bit stereo hold 5 samples, of which 4 are kept.
    const size_t count = dataSize / step / size_t(channels) * size_t(channels);
    auto clip = std::make_shared<AudioClip>();
    // AudioResources::loadClip replaces this name with the last part of the resource path.
    clip->name = file.stem().string();
    clip->sampleRate = int(rate);
    clip->channels = channels;
    clip->samples.resize(count);
    // One loop per sample format, so the format is not asked again for every sample.
    float* out = clip->samples.data();
    if (flt) {
        for (size_t i = 0; i < count; ++i) {
            const uint32_t u = le32(data + i * step);
            std::memcpy(&out[i], &u, sizeof(float));
        }
    } else if (bits == 8) {
        // 8-bit samples are unsigned around 128: 0 becomes -1, 128 becomes 0 and 255 about 0.992.
        for (size_t i = 0; i < count; ++i) out[i] = (float(data[i]) - 128.f) / 128.f;
    } else if (bits == 16) {
        for (size_t i = 0; i < count; ++i) out[i] = float(int16_t(le16(data + i * 2))) / 32768.f;
    } else if (bits == 24) {
        for (size_t i = 0; i < count; ++i) {
            const unsigned char* p = data + i * 3;
            // Places the three bytes at the top of the word so that the shift back down copies the
            // sign: FF FF FF becomes 0xFFFFFF00, then -1.
            const int32_t v = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
            out[i] = float(v) / 8388608.f;
        }
    } else {
        for (size_t i = 0; i < count; ++i) out[i] = float(double(int32_t(le32(data + i * 4))) / 2147483648.0);
    }
    // Counts frames, not samples: 88200 stereo samples at 44100 Hz last 1 second.
    clip->length = float(double(clip->frames()) / double(rate));
    return clip;
}

namespace {

class AudioClipRefType final : public ValueType {
public:
    AudioClipRefType() : ValueType(ValueKind::String, "audio clip") {}
    bool decode(const Json& j, void* out, DecodeContext& ctx) const override {
        auto& ref = *static_cast<AudioClipRef*>(out);
        if (j.is_null()) {
            ref = {};
            return true;
        }
        if (!j.is_string())
            return ctx.fail("expected a clip's resource path (\"Sounds/...\") or null, got " +
                            detail::describeJson(j));
        // Replaces the whole reference, so a clip loaded earlier is let go. The path is not
        // checked here; a wrong one shows up when the clip is resolved.
        ref = AudioClipRef(j.get<std::string>());
        return true;
    }
    void copy(void* dst, const void* src, const CopyContext&) const override {
        *static_cast<AudioClipRef*>(dst) = *static_cast<const AudioClipRef*>(src);
    }
    Json encode(const void* p) const override {
        const auto& ref = *static_cast<const AudioClipRef*>(p);
        // Clips made in code have no path and cannot be written to a file.
        if (!ref.path.empty()) return ref.path;
        return nullptr;
    }
};

}  // namespace

template <> const ValueType& valueTypeOf<AudioClipRef>() {
    static const AudioClipRefType t;
    return t;
}

}  // namespace hw
