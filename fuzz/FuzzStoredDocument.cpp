// A stored document of any content, read by the table-to-disk store and by the settings file,
// on a device (a row of the tables database) and in the simulator (a JSON file). The first byte
// of the input picks the mode and the reader, the rest is the stored text. Whatever the text,
// the read answers a document or nothing, and the next write succeeds.

#include "engine/data/Database.hpp"
#include "engine/services/Device.hpp"
#include "fuzz/FuzzSupport.hpp"
#include "qvlibrary/ExternalLibraries/RecordStore.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTableToDisk.hpp"

#include <filesystem>

using engine::Table;
using engine::Value;
using engine::files::Folder;

namespace {

void restart() {
    qv::QVSettingsFile::resetShared();
    qv::QVTableToDisk::resetShared();
    qv::recordstore::closeAllConnections();
}

void actAs(bool simulator) {
    engine::device::DeviceSettings settings = engine::device::settings();
    settings.simulator = simulator;
    engine::device::configure(settings);
    qv::QVDevices::reload();
    restart();
}

/// Puts `text` where the store keeps the document `name`.
void store(bool simulator, const std::string& name, std::string_view text) {
    if (!qv::QVTableToDisk::shared().write(Value(Table::of({{"seed", 1}})), name))
        fuzzsupport::fail("the first write failed");
    restart();
    if (simulator) {
        engine::files::writeFile(engine::files::pathFor(name, Folder::Documents), text);
        return;
    }
    engine::data::Database db;
    if (db.open(engine::files::pathFor("tables.db", Folder::Documents)) != 0 ||
        db.run("update tabletodb set content = ? where file = ?", {Value(std::string(text)), Value(name)}) !=
            0)
        fuzzsupport::fail("cannot put the text in the database");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietConsole();
    fuzzsupport::useTemporaryFolders();
    qv::setGlobal(qv::kQVSendErrorHit, Value([](const engine::Args&) { return engine::Args{}; }));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool simulator = data[0] & 1;
    const bool settingsFile = data[0] & 2;
    const std::string_view text = fuzzsupport::text(data + 1, size - 1);
    const std::string documents = engine::files::folderPath(Folder::Documents);
    std::error_code ec;
    std::filesystem::remove_all(documents, ec);
    engine::files::makeDirectories(documents);
    actAs(simulator);

    const std::string name = settingsFile ? qv::QVSettingsFile::fileName() : "doc.json";
    store(simulator, name, text);
    restart();
    if (settingsFile) {
        qv::QVSettings().read("key");
        qv::QVSettings().write("key", "after");
        restart();
        if (qv::QVSettings().read("key") != Value("after")) fuzzsupport::fail("the settings were not saved");
    } else {
        qv::QVTableToDisk::shared().read(name);
        if (!qv::QVTableToDisk::shared().write(Value(Table::of({{"key", "after"}})), name))
            fuzzsupport::fail("the write after the read failed");
        restart();
        if (qv::QVTableToDisk::shared().read(name)["key"] != Value("after"))
            fuzzsupport::fail("the document was not saved");
    }
    restart();
    return 0;
}
