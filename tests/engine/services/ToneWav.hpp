#pragma once
// Generated WAV files for the sound tests: mono 16-bit sounds of a given length, a tone or silence.

#include <cmath>
#include <cstdint>
#include <string>

namespace {

inline void put16(std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
}
inline void put32(std::string& s, std::uint32_t v) {
    put16(s, static_cast<std::uint16_t>(v & 0xffff));
    put16(s, static_cast<std::uint16_t>(v >> 16));
}

/// A mono 16-bit WAV file of the given sample data at `rate` samples per second.
inline std::string monoWav(std::uint32_t rate, const std::string& data) {
    std::string wav = "RIFF";
    put32(wav, 36 + static_cast<std::uint32_t>(data.size()));
    wav += "WAVEfmt ";
    put32(wav, 16);
    put16(wav, 1);
    put16(wav, 1);
    put32(wav, rate);
    put32(wav, rate * 2);
    put16(wav, 2);
    put16(wav, 16);
    wav += "data";
    put32(wav, static_cast<std::uint32_t>(data.size()));
    return wav + data;
}

/// A mono 16-bit 44.1 kHz tone of the given length.
inline std::string toneWav(int ms) {
    const std::uint32_t rate = 44100;
    const std::uint32_t frames = rate * static_cast<std::uint32_t>(ms) / 1000;
    std::string data;
    for (std::uint32_t i = 0; i < frames; ++i) {
        put16(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.06))));
    }
    return monoWav(rate, data);
}

/// A silent mono 16-bit 8 kHz sound of the given length.
inline std::string silentWav(int ms) {
    const std::uint32_t rate = 8000;
    return monoWav(
        rate, std::string(static_cast<std::size_t>(rate * static_cast<std::uint32_t>(ms) / 1000 * 2), '\0'));
}

} // namespace
