// The JSON decoder on any text: it decodes or answers an error, never crashes; what it decodes
// encodes, and from the first re-encoding on the text is stable under decode and encode.

#include "engine/core/Json.hpp"
#include "fuzz/FuzzSupport.hpp"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzzsupport::text(data, size);
    json::decodeFirst(input);
    json::DecodeResult first = json::decode(input);
    if (!first.ok()) return 0;
    std::string error;
    auto text = json::encode(first.value, {}, &error);
    if (!text) fuzzsupport::fail("a decoded value does not encode: " + error);
    json::DecodeResult second = json::decode(*text);
    if (!second.ok()) fuzzsupport::fail("an encoded text does not decode: " + second.error);
    auto again = json::encode(second.value, {.indent = 2, .sortKeys = false});
    if (!again) fuzzsupport::fail("a decoded value does not encode indented");
    json::DecodeResult third = json::decode(*again);
    if (!third.ok()) fuzzsupport::fail("an indented text does not decode: " + third.error);
    if (json::encode(third.value) != json::encode(second.value))
        fuzzsupport::fail("decode and encode do not settle on one text");
    return 0;
}
