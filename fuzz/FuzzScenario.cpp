// The scenario script parser on any text: commands or errors with their line, never a crash.

#include "engine/platform/Scenario.hpp"
#include "fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto result = engine::platform::parseScenario(fuzzsupport::text(data, size));
    for (const auto& command : result.commands) {
        if (command.line < 1) fuzzsupport::fail("a command without its line");
        engine::platform::scenarioOpName(command.op);
    }
    for (const auto& error : result.errors)
        if (error.message.empty()) fuzzsupport::fail("an error without a message");
    return 0;
}
