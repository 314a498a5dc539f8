// A stored document of any content, read by the table-to-disk store and by the settings file,
// on a device (a row of the tables database) and in the simulator (a JSON file). The first byte
// of the input picks the mode and the reader, the rest is the stored text. Whatever the text,
// the read answers a document or nothing, a text that does not decode to a record is kept aside
// as it was, and the next write succeeds.
//
// Each mode keeps a data folder of its own for the whole run, made once, with the databases,
// their schema and the documents' rows in it: an input only changes mode when it must and
// replaces the stored text of its document in place (the copies that earlier reads kept aside
// dropped), instead of making the folder, the databases and their rows anew.

#include "fuzz/FuzzStores.hpp"

using engine::Table;
using engine::Value;

namespace {

std::string root;

/// The device or the simulator, each over its own data folder.
void useMode(bool simulator) {
    static int current = -1;
    if (current == int(simulator)) return;
    current = int(simulator);
    fuzzsupport::restartStores();
    const std::string data = root + (simulator ? "/simulator" : "/device");
    engine::files::configure({root + "/resources", data});
    engine::files::makeDirectories(engine::files::folderPath(engine::files::Folder::Documents));
    fuzzsupport::actAs(simulator);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    root = fuzzsupport::startStoringRun();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool simulator = data[0] & 1;
    const bool settingsFile = data[0] & 2;
    const std::string_view text = fuzzsupport::text(data + 1, size - 1);
    useMode(simulator);

    const std::string name = settingsFile ? qv::QVSettingsFile::fileName() : "doc.json";
    fuzzsupport::replaceText(simulator, name, text);
    fuzzsupport::restartStores();
    const bool damaged = fuzzsupport::undecodable(text);
    if (settingsFile) {
        qv::QVSettings().read("key");
        if (damaged && !fuzzsupport::keptAside(simulator, name, text))
            fuzzsupport::fail("the text was not kept aside");
        qv::QVSettings().write("key", "after");
        fuzzsupport::restartStores();
        if (qv::QVSettings().read("key") != Value("after")) fuzzsupport::fail("the settings were not saved");
    } else {
        qv::QVTableToDisk::shared().read(name);
        if (damaged && !fuzzsupport::keptAside(simulator, name, text))
            fuzzsupport::fail("the text was not kept aside");
        if (!qv::QVTableToDisk::shared().write(Value(Table::of({{"key", "after"}})), name))
            fuzzsupport::fail("the write after the read failed");
        fuzzsupport::restartStores();
        if (qv::QVTableToDisk::shared().read(name)["key"] != Value("after"))
            fuzzsupport::fail("the document was not saved");
    }
    return 0;
}
