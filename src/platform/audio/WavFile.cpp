/*
 * Converts between interleaved float samples and 16-bit PCM WAV files. Writing builds a 44-byte
 * header and the sample body in memory, then puts both out one after the other; reading loads the
 * whole file and walks its chunks until it meets the samples. Both directions use the same
 * little-endian layout and the same scale of 32767, so 1.0 comes back as exactly 1.0.
 */
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace tp {
namespace {

void put16(std::string& s, uint16_t v) {
    s.push_back(char(v & 0xff));
    s.push_back(char(v >> 8));
}
void put32(std::string& s, uint32_t v) {
    put16(s, uint16_t(v & 0xffff));
    put16(s, uint16_t(v >> 16));
}
uint32_t get32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t get16(const unsigned char* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

} // namespace

bool WavFile::write(const std::string& path, const std::vector<float>& interleaved, int channels,
                    int sampleRate) {
    if (channels <= 0 || sampleRate <= 0) return false;
    const uint32_t dataBytes = uint32_t(interleaved.size() * 2);
    std::string h;
    h += "RIFF";
    // The RIFF size leaves out its own eight leading bytes, hence 44 - 8 = 36 plus the samples.
    put32(h, 36 + dataBytes);
    h += "WAVEfmt ";
    put32(h, 16);
    put16(h, 1);
    put16(h, uint16_t(channels));
    put32(h, uint32_t(sampleRate));
    // Bytes per second, then bytes per frame: 44100 Hz in stereo gives 176400 and 4.
    put32(h, uint32_t(sampleRate * channels * 2));
    put16(h, uint16_t(channels * 2));
    put16(h, 16);
    h += "data";
    put32(h, dataBytes);
    std::string body;
    body.reserve(dataBytes);
    for (float v : interleaved)
        put16(body, uint16_t(int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f))));
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(h.data(), std::streamsize(h.size()));
    f.write(body.data(), std::streamsize(body.size()));
    return bool(f);
}

bool WavFile::read(const std::string& path, WavData& out) {
    std::ifstream f(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // A missing file leaves the vector empty and fails on the size test, before memcmp touches the
    // data.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) || std::memcmp(bytes.data() + 8, "WAVE", 4))
        return false;
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = get32(&bytes[at + 4]);
        const size_t body = at + 8;
        if (body + size > bytes.size()) return false;
        if (!std::memcmp(&bytes[at], "fmt ", 4) && size >= 16) {
            if (get16(&bytes[body]) != 1 || get16(&bytes[body + 14]) != 16) return false;
            out.channels = get16(&bytes[body + 2]);
            out.sampleRate = int(get32(&bytes[body + 4]));
            haveFormat = out.channels > 0;
        } else if (!std::memcmp(&bytes[at], "data", 4) && haveFormat) {
            out.samples.resize(size / 2);
            for (size_t i = 0; i < out.samples.size(); ++i)
                out.samples[i] = float(int16_t(get16(&bytes[body + 2 * i]))) / 32767.0f;
            return true;
        }
        // Chunks start on even offsets, so a body of 5 bytes moves on by 6.
        at = body + size + (size & 1);
    }
    return false;
}

} // namespace tp
