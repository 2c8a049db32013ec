#pragma once
// 16-bit PCM WAV files: writing a rendered mix for listening, reading one back for checks.
// Samples are floats in -1..1, interleaved by channel; values outside are clipped on writing.
#include <string>
#include <vector>

namespace tp {

struct WavData {
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> samples; // interleaved
};

class WavFile {
  public:
    // False (and nothing usable written) when the file cannot be written.
    static bool write(const std::string& path, const std::vector<float>& interleaved, int channels,
                      int sampleRate);
    // False for a missing file or anything but 16-bit PCM.
    static bool read(const std::string& path, WavData& out);
};

} // namespace tp
