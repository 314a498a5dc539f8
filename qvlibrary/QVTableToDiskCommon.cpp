#include "qvlibrary/QVTableToDiskCommon.hpp"

#include "qvlibrary/QVGlobals.hpp"

#include <chrono>
#include <ctime>

namespace qv {

std::string TableStoreBackend::documentKey(const std::string& fileName, engine::files::Folder directory) {
    // The full path: a document of one data folder says nothing about another one.
    return engine::files::pathFor(fileName, directory);
}

engine::Value TableStoreBackend::read(const std::string& fileName,
                                      std::optional<engine::files::Folder> directory,
                                      const std::optional<DocumentRef>& fallback) {
    const auto params = QVTableToDiskCommon::getDefaultParams(fileName, directory);
    DocumentRead got = readDocument(params.fileName, params.directory);
    if (got.status == DocumentStatus::Found) return engine::Value(got.document);
    if (got.status != DocumentStatus::Failed && fallback)
        return readFromFallback(params.fileName, params.directory, *fallback);
    return engine::Value(false);
}

const char* QVTableToDiskCommon::defaultFileName() {
    return "data.txt";
}

QVTableToDiskCommon::Params
QVTableToDiskCommon::getDefaultParams(const std::string& fileName,
                                      std::optional<engine::files::Folder> directory) {
    return Params{fileName.empty() ? std::string(defaultFileName()) : fileName,
                  directory.value_or(kDefaultDirectory)};
}

bool QVTableToDiskCommon::open_connection_with_directory(StoreDatabase& store,
                                                         engine::files::Folder directory) {
    const auto& cls = store.recordClass;
    const std::string path = engine::files::pathFor(store.dbFilename, directory);
    if (store.opened && store.opened->path == path && cls->path() == path && cls->connection() != nullptr &&
        cls->connection() == store.opened->connection &&
        engine::files::fileIdentity(path) == store.opened->identity)
        return true;
    // A connection to a deleted or replaced file would read and write a file nobody else sees.
    if (cls->connection()) cls->close_connection();
    store.opened.reset();
    engine::data::Database* db = nullptr;
    try {
        db = &cls->establish_connection("sqlite3", path);
    } catch (const std::exception& e) {
        sendErrorHit(cls->name() + ": establish_connection to '" + path + "' failed: " + e.what());
        return false;
    }
    db->setBusyTimeout(kBusyTimeoutMs);
    try {
        cls->execute(store.createStatement);
    } catch (const std::exception& e) {
        cls->close_connection();
        sendErrorHit(cls->name() + ": execute sql_create to '" + path + "' failed: " + e.what());
        return false;
    }
    if (auto identity = engine::files::fileIdentity(path))
        store.opened = StoreDatabase::OpenFile{path, *identity, db};
    return true;
}

void QVTableToDiskCommon::close_connection_with_log(StoreDatabase& store) {
    store.opened.reset();
    const int code = store.recordClass->close_connection();
    if (code != 0)
        sendErrorHit(store.recordClass->name() + ": close_connection failed: " + std::to_string(code));
}

std::string QVTableToDiskCommon::utcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
    return buf;
}

std::string tableToDBModulePath() {
    return configQV().libPath + "QVTableToDB";
}

std::string tableToFileModulePath() {
    return configQV().libPath + "QVTableToFile";
}

} // namespace qv
